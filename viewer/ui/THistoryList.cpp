/*
 * Keeps recent paths as actions at the end of a menu and copies them to and from the user's
 * registry store. The actions themselves are the list: their properties hold caption and path, and
 * firstEntry_ separates them from the menu's own items. AddFile changes the menu but not the
 * store, so the owner has to call SaveToRegistry. Setting the base menu does not read the store,
 * so it must come before the last of registry path, key and entry limit.
 */
#include "THistoryList.h"

#include "RegistryStore.h"
#include "Translator.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ravo::viewer {

using platform::RegistryStore;

namespace {
// The properties keep the plain caption and path, because the visible text has its ampersands
// doubled.
const char *const kCaption = "ravoCaption";
const char *const kHint = "ravoHint";
const char *const kPlaceholder = "ravoPlaceholder";
} // namespace

// --- items -------------------------------------------------------------------

QString TDynamicMenuBase::Caption(const QAction *item) { return item->property(kCaption).toString(); }

QString TDynamicMenuBase::Hint(const QAction *item) { return item->property(kHint).toString(); }

void TDynamicMenuBase::SetEntry(QAction *item, const QString &caption, const QString &hint)
{
    item->setProperty(kCaption, caption);
    item->setProperty(kHint, hint);
    // A "&" in a file name is no accelerator mark.
    item->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
    item->setStatusTip(hint);
    item->setToolTip(hint);
}

bool TDynamicMenuBase::IsPlaceholder(const QAction *item) { return item->property(kPlaceholder).toBool(); }

QAction *TDynamicMenuBase::NewEntryItem()
{
    QAction *item = baseMenu_->addAction(QString());
    // The path is read at click time, not captured, because AddFile moves entries between existing
    // actions.
    QObject::connect(item, &QAction::triggered, item, [this, item] {
        if (OnClick)
            OnClick(item, Hint(item));
    });
    return item;
}

// --- base ----------------------------------------------------------------------

TDynamicMenuBase::~TDynamicMenuBase()
{
    // The guarded pointer is null if the menu was destroyed first. Otherwise the actions must go
    // now, as their click handlers capture this object.
    if (baseMenu_)
        baseMenu_->clear();
}

void TDynamicMenuBase::SetBaseMenu(QMenu *menu)
{
    // The first menu stays for good, since firstEntry_ is an index into it.
    if (baseMenu_ || !menu)
        return;
    baseMenu_ = menu;
    if (menu->actions().isEmpty()) {
        QAction *none = menu->addAction(TranslateText(QStringLiteral("(none)")));
        none->setEnabled(false);
        none->setProperty(kPlaceholder, true);
    }
}

void TDynamicMenuBase::SetRegPath(const QString &path)
{
    // Entries already in the menu are not cleared; paths read from the store go on top of them.
    regPath_ = path;
    LoadFromRegistry();
}

void TDynamicMenuBase::SetRegKey(const QString &key)
{
    regKey_ = key;
    LoadFromRegistry();
}

QString TDynamicMenuBase::KeyPath() const { return QStringLiteral("Software\\") + regPath_ + u'\\' + regKey_; }

QStringList TDynamicMenuBase::Entries(QString (*field)(const QAction *)) const
{
    QStringList values;
    // Runs to the end of the menu, so nothing else may be appended after the entries.
    if (baseMenu_ && ItemCount() > 0)
        for (int i = firstEntry_; i < baseMenu_->actions().size(); ++i)
            values << field(baseMenu_->actions()[i]);
    return values;
}

QStringList TDynamicMenuBase::Files() const { return Entries(Hint); }

QStringList TDynamicMenuBase::Captions() const { return Entries(Caption); }

void TDynamicMenuBase::SaveToRegistry()
{
    // An empty list leaves the stored entries untouched.
    if (ItemCount() < 1 || !baseMenu_ || regPath_.isEmpty() || regPath_ == DefaultRegPath())
        return;
    const std::string key = KeyPath().toStdString();
    const auto name = [](const QString &prefix, int n) { return (prefix + QString::number(n)).toStdString(); };
    std::vector<RegistryStore::ValueChange> changes;
    const QStringList files = Files(), captions = Captions();
    for (int n = 0; n < files.size(); ++n) {
        changes.emplace_back(name(filePrefix_, n), files[n].toStdString());
        changes.emplace_back(name(namePrefix_, n), captions[n].toStdString());
    }
    // Collects leftovers of a longer stored list: with three entries now and File0 to File4
    // stored, pairs 3 and 4 are marked for deletion by an empty value and the search ends at
    // File5.
    for (int n = static_cast<int>(files.size());
         RegistryStore::readString(RegistryStore::Scope::User, key, name(filePrefix_, n)); ++n) {
        changes.emplace_back(name(filePrefix_, n), std::nullopt);
        changes.emplace_back(name(namePrefix_, n), std::nullopt);
    }
    RegistryStore::writeUserValues(key, changes);
}

void TDynamicMenuBase::LoadFromRegistry()
{
    if (!IsLoaded() || !baseMenu_ || regPath_.isEmpty() || regPath_ == DefaultRegPath())
        return;
    const std::string key = KeyPath().toStdString();
    QStringList paths;
    try {
        for (int n = 0;; ++n) {
            const auto file = RegistryStore::readString(RegistryStore::Scope::User, key,
                                                        (filePrefix_ + QString::number(n)).toStdString());
            const auto caption = RegistryStore::readString(RegistryStore::Scope::User, key,
                                                           (namePrefix_ + QString::number(n)).toStdString());
            // The stored caption must exist but is not used further; AddFile takes the caption
            // from the path.
            if (!file || !caption)
                break;
            paths << QString::fromStdString(*file);
        }
    } catch (const std::runtime_error &) {
        // A store that cannot be read ends the list where it is.
    }
    // AddFile puts its path on top, so the oldest goes first: with File0 = a and File1 = b, adding
    // b and then a leaves a on top. Paths read before a failure are added too.
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        AddFile(*it);
}

// --- history list ----------------------------------------------------------------

int THistoryList::ItemCount() const
{
    // firstEntry_ stays negative until the first path is added.
    if (!baseMenu_ || firstEntry_ < 0)
        return 0;
    const QList<QAction *> items = baseMenu_->actions();
    if (items.size() == 1 && IsPlaceholder(items[0]))
        return 0;
    return std::max(0, static_cast<int>(items.size()) - firstEntry_);
}

void THistoryList::AddFile(const QString &path)
{
    if (path.isEmpty() || !baseMenu_)
        return;
    const QFileInfo info(path);
    if (Directories ? !info.isDir() : !info.isFile())
        return;
    // The first entry replaces the placeholder, or follows a separator when the menu has items of
    // its own: after three such items the separator has index 3 and firstEntry_ becomes 4.
    if (ItemCount() == 0) {
        QList<QAction *> items = baseMenu_->actions();
        if (items.size() == 1 && IsPlaceholder(items[0])) {
            baseMenu_->removeAction(items[0]);
            delete items[0];
        }
        if (!baseMenu_->actions().isEmpty())
            baseMenu_->addSeparator();
        firstEntry_ = static_cast<int>(baseMenu_->actions().size());
    }
    QList<QAction *> items = baseMenu_->actions();
    int target = -1;
    for (int i = firstEntry_; i < items.size(); ++i)
        if (Hint(items[i]) == path) {
            target = i;
            break;
        }
    // An unknown path takes a new last action, or the last one, whose entry is lost, when the list
    // is full.
    if (target < 0) {
        if (ItemCount() < maxItems_)
            NewEntryItem();
        items = baseMenu_->actions();
        target = static_cast<int>(items.size()) - 1;
    }
    // Moves the entries above the target down one place, from the bottom up so that none is
    // overwritten before it is copied. Opening c in a, b, c, d gives c, a, b, d.
    for (int i = target; i > firstEntry_; --i)
        SetEntry(items[i], Caption(items[i - 1]), Hint(items[i - 1]));
    SetEntry(items[firstEntry_], info.fileName(), path);
}

void THistoryList::SetMaxItems(int n)
{
    if (n <= 0)
        return;
    // As n is at least 1, one entry always remains and firstEntry_ stays valid.
    while (ItemCount() > n) {
        QAction *last = baseMenu_->actions().constLast();
        baseMenu_->removeAction(last);
        delete last;
    }
    maxItems_ = n;
    // Both the limit and the flag must be set before reading: AddFile obeys the limit, and
    // LoadFromRegistry does nothing while the flag is false.
    if (!loaded_) {
        loaded_ = true;
        LoadFromRegistry();
    }
}

} // namespace ravo::viewer
