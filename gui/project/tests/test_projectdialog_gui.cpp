// The project information page offscreen: the controls show the project and
// every change goes into it at once, field by field.
#include "DialogPageFixture.h"
#include "TData.h"
#include "TfrmProjectDialog.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace ravo;
using namespace dialogtest;

namespace {

// Each test gets a page on the same filled project. The page works on the object passed to SetData
// and not on a copy, so the tests can read every edit back from Project.
class ProjectPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the page pointer again.
        ASSERT_TRUE(Page.F);
        Project->ProjectName = QStringLiteral("Villa");
        Project->Street = QStringLiteral("Main St 1");
        Project->CityZip = QStringLiteral("12345 Town");
        Project->Remarks = QStringLiteral("first\nsecond");
        TDateTimeParts parts;
        parts.Year = 2025;
        parts.Month = 3;
        parts.Day = 14;
        // The page shows only the date. The time of 9:26 is set so that a later test can see it
        // survive a change of date.
        parts.Hour = 9;
        parts.Minute = 26;
        ASSERT_TRUE(TryEncodeDateTime(parts, Project->Date));
        // SetData fills the controls from the project, so it comes after the fields have their
        // values.
        Page.F->SetData(Project.get());
        Page.F->show();
    }
    // Every information field of the project, in the order of the page.
    QStringList fields() const
    {
        TData &p = *Project;
        return {p.ProjectName, p.Number, p.Client, p.Contact, p.CityZip, p.Street,
                p.Phone,       p.Fax,    p.EMail,  p.Responsible, p.Remarks};
    }

    TPage<TfrmProjectDialog> Page{"TProjectDialog"};
    IPtr<TData> Project{MakeObj<TData>()};
};

} // namespace

TEST_F(ProjectPage, ControlsShowTheProject)
{
    TfrmProjectDialog &f = *Page.F;
    EXPECT_EQ(f.objectName(), "frmProjectDialog");
    EXPECT_EQ(f.e0->text(), "Villa");
    EXPECT_EQ(f.e5->text(), "Main St 1");
    EXPECT_EQ(f.e4->text(), "12345 Town");
    EXPECT_EQ(f.EditM10->toPlainText(), "first\nsecond");
    EXPECT_EQ(f.ed->date(), QDate(2025, 3, 14));
    // The street line stands above the town line; phone and fax share one.
    EXPECT_LT(f.e5->y(), f.e4->y());
    EXPECT_EQ(f.e6->y(), f.e7->y());
}

TEST_F(ProjectPage, TypingChangesOnlyItsOwnField)
{
    TfrmProjectDialog &f = *Page.F;
    struct Case {
        QLineEdit *Edit;
        int Field;
    };
    const Case cases[] = {{f.e5, 5}, {f.e4, 4}, {f.e0, 0}, {f.e8, 8}, {f.e7, 7}};
    for (const Case &c : cases) {
        // Taken anew for each case, because the edits of the earlier cases stay in the project.
        const QStringList before = fields();
        // Setting the text left the cursor at its end, so the letter is appended.
        QTest::keyClicks(c.Edit, QStringLiteral("x"));
        const QStringList after = fields();
        for (int i = 0; i < before.size(); ++i) {
            if (i == c.Field)
                EXPECT_EQ(after[i], before[i] + u'x') << i;
            else
                EXPECT_EQ(after[i], before[i]) << c.Field << " changed " << i;
        }
    }
    // Checked by name as well, so that a swapped order in fields() cannot hide a mix-up of street
    // and town.
    EXPECT_EQ(Project->Street, "Main St 1x");
    EXPECT_EQ(Project->CityZip, "12345 Townx");
}

TEST_F(ProjectPage, MemosKeepTheirLineBreaksAndTheDateItsTimeOfDay)
{
    TfrmProjectDialog &f = *Page.F;
    f.EditM10->setFocus();
    // After the text is set the cursor stands at the start, and without this move the new line
    // would go in front of "first".
    f.EditM10->moveCursor(QTextCursor::End);
    QTest::keyClick(f.EditM10, Qt::Key_Return);
    QTest::keyClicks(f.EditM10, QStringLiteral("third"));
    EXPECT_EQ(Project->Remarks, "first\nsecond\nthird");
    f.e9->setPlainText(QStringLiteral("Ann\nBob"));
    EXPECT_EQ(Project->Responsible, "Ann\nBob");

    f.ed->setDate(QDate(2026, 1, 2));
    const TDateTimeParts date = DecodeDateTime(Project->Date);
    EXPECT_EQ(std::make_tuple(date.Year, date.Month, date.Day, date.Hour, date.Minute),
              std::make_tuple(2026, 1, 2, 9, 26));
}

TEST_F(ProjectPage, LoadingWritesNothingAndAnotherProjectIsShown)
{
    IPtr<TData> other(MakeObj<TData>());
    other->Street = QStringLiteral("Side Rd");
    Page.F->SetData(other.get());
    EXPECT_EQ(Page.F->e5->text(), "Side Rd");
    // The other project has no name, so the name shown before must be cleared and not left
    // standing.
    EXPECT_EQ(Page.F->e0->text(), "");
    // Filling the controls changes their texts. The old project must not receive those changes,
    // and from here on typing goes to the new one.
    EXPECT_EQ(Project->Street, "Main St 1");
    QTest::keyClicks(Page.F->e5, QStringLiteral("!"));
    EXPECT_EQ(other->Street, "Side Rd!");
    EXPECT_EQ(Project->Street, "Main St 1");
}
