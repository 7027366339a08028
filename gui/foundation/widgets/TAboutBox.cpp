/*
 * Builds a frameless about box whose texts are all set in the constructor. The database version
 * comes from up to three sources, each asked only while the earlier ones left the text empty, and
 * is shown as a link. Clicks are shared out by widget: Label5 handles its own link, the event
 * filter takes the press on Label6, and a left press that reaches the form closes it.
 */
#include "TAboutBox.h"

#include "DatabaseLibraryVersion.h"
#include "GlobalTexts.h"
#include "IConfig.h"
#include "MessageDialogs.h"
#include "RJNI.h"
#include "ShellActions.h"
#include "TFadingForm.h"
#include "TFormCooperations.h"
#include "Tools.h"
#include "TranslateForm.h"
#include "Translator.h"
#include "WindowRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace ravo {

QString DatabaseVersionOfFile(const QString &databasePath)
{
    if (databasePath.isEmpty())
        return {};
    // The name differs from the database's in its extension alone: "mat.db" is looked up as
    // "mat.ver".
    QFile f(ChangeFileExt(databasePath, QStringLiteral(".ver")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        // Splits at the first "=", so " Version = 3.1 " gives "3.1" and "version=a=b" gives "a=b".
        // Lines without "=" (-1) or with nothing before it (0) are passed over, and the first
        // match wins.
        if (eq > 0 && line.left(eq).trimmed().compare(QStringLiteral("version"), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

TAboutBox::TAboutBox(QWidget *owner) : TModalForm(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *picture = new QLabel(this);
    picture->setPixmap(ProgramLogo());
    LVersion_ = new QLabel(this);
    LVersion_->setObjectName(QStringLiteral("LVersion"));
    QFont big = LVersion_->font();
    big.setPixelSize(20);
    big.setBold(true);
    LVersion_->setFont(big);
    LDesc_ = new QLabel(this);
    LDesc_->setObjectName(QStringLiteral("LDesc"));
    Label3_ = new QLabel(this);
    Label3_->setObjectName(QStringLiteral("Label3"));
    Label5_ = new QLabel(this);
    Label5_->setObjectName(QStringLiteral("Label5"));
    Label5_->setTextFormat(Qt::RichText);
    Label5_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    Label6_ = new QLabel(QStringLiteral("Cooperations"), this);
    Label6_->setObjectName(QStringLiteral("Label6"));
    Label6_->setCursor(Qt::PointingHandCursor);
    Label6_->installEventFilter(this);
    // Only texts set so far are handled here; the labels filled below translate their own pieces.
    TranslateForm(this);

    LVersion_->setText(GT().SProgramName);
    Label3_->setText(TranslateText(QStringLiteral("Release: ")) + GetFileVersionString() + QStringLiteral(".DB."));
    // Without a configuration the path is empty, which makes the file lookup return an empty
    // version at once.
    const QString database = Config() ? Config()->GetDatabasePath() : QString();
    DatabaseVersion_ = DatabaseVersionOfFile(database);
    // The Java components only when they run already: the JVM is not started
    // for a version number.
    if (DatabaseVersion_.isEmpty() && JavaRunning())
        JavaVersion(DatabaseVersion_);
    // Also reached when JavaVersion left the text empty. Without a configuration the language
    // passed is 1.
    if (DatabaseVersion_.isEmpty())
        DatabaseVersion_ = DatabaseLibraryVersion(database, Config() ? Config()->GetLanguage() : 1);
    Label5_->setFont(Label3_->font());
    // Escaped because the label reads rich text, where a "<" in the version would start a tag. The
    // link target is a mere marker: the handler ignores it and asks the configuration for the path
    // again.
    Label5_->setText(QStringLiteral("<a href=\"database\">") + DatabaseVersion_.toHtmlEscaped() + QStringLiteral("</a>"));
    LDesc_->setText(TranslateFmt(QStringLiteral("Moisture design tool%sfor architects and engineers"),
                                 {QStringLiteral("\n")}));

    auto *grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(LVersion_, 0, 1, 1, 2);
    grid->addWidget(LDesc_, 1, 1, 1, 2);
    // The release and the database version read as one right-aligned line.
    auto *release = new QHBoxLayout();
    release->addStretch();
    release->setSpacing(0);
    release->addWidget(Label3_);
    release->addWidget(Label5_);
    grid->addLayout(release, 2, 1, 1, 2);
    grid->addWidget(Label6_, 3, 2, Qt::AlignRight);

    connect(Label5_, &QLabel::linkActivated, this, [this] { OpenDatabaseFolder(); });
}

void TAboutBox::OpenDatabaseFolder()
{
    const QString database = Config() ? Config()->GetDatabasePath() : QString();
    // Opens the folder and not the file: "/data/mat.db" gives "/data".
    if (!database.isEmpty())
        OpenWithDesktop(QFileInfo(database).absolutePath());
}

void TAboutBox::ShowCooperations()
{
    TFormCooperations form(this);
    form.setFixedWidth(width() + 2);
    form.ShowModal();
}

void TAboutBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        done(mr::Cancel);
    else
        TModalForm::mousePressEvent(event);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label6_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ShowCooperations();
        // The press ends here. A label leaves it to its parent, where mousePressEvent would close
        // the box too.
        return true;
    }
    return TModalForm::eventFilter(watched, event);
}

namespace {

const TWindowRegistration registration("TAboutBox", "",
                                       [](QWidget *owner) { return std::make_unique<TAboutBox>(owner); });

} // namespace

} // namespace ravo
