// The recent-files list of a menu: the most recently opened files as the
// items of a submenu, most recent on top, kept in the user's registry store
// under "Software\" + RegPath + "\" + RegKey as FileN (full path) and NameN
// (menu caption), entry 0 the most recent.
//
// TDynamicMenuBase manages the menu items and the store; THistoryList adds
// the limit of entries and puts a file on top.  While RegPath has its
// default value the list is not configured: nothing is read or written.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QObject;

namespace ravo::viewer {

class TDynamicMenuBase {
public:
    using TMenuNotify = std::function<void(QObject *sender, const QString &fileName)>;
    static QString DefaultRegPath() { return QStringLiteral("Company\\Program Name"); }

    TDynamicMenuBase() = default;
    // Deletes every item of the base menu.
    virtual ~TDynamicMenuBase();
    TDynamicMenuBase(const TDynamicMenuBase &) = delete;
    TDynamicMenuBase &operator=(const TDynamicMenuBase &) = delete;

    virtual bool IsLoaded() const = 0;
    // Number of entry items.
    virtual int ItemCount() const = 0;
    // Accepted when no base menu is set yet; an empty menu gets the disabled
    // placeholder "(none)".
    virtual void SetBaseMenu(QMenu *menu);
    virtual void AddFile(const QString &path) = 0;

    QMenu *BaseMenu() const { return baseMenu_; }
    const QString &RegPath() const { return regPath_; }
    const QString &RegKey() const { return regKey_; }
    // Setting either reads the store again.
    void SetRegPath(const QString &path);
    void SetRegKey(const QString &key);
    // "Software\" + RegPath + "\" + RegKey.
    QString KeyPath() const;

    // Writes the entries (FileN, NameN) and deletes the pairs above them;
    // nothing without entries, base menu or configured RegPath.  Throws
    // std::runtime_error naming the store when it cannot be written.
    void SaveToRegistry();
    // Reads the pairs up to the first missing one and puts every path that
    // still exists on the list, the oldest first; only when loaded, with a
    // base menu and a configured RegPath.
    void LoadFromRegistry();

    // The entries' full paths and captions, most recent first.
    QStringList Files() const;
    QStringList Captions() const;

    // A click on an entry: the sender and the entry's full path.
    TMenuNotify OnClick;
    // Entries are folders instead of files.
    bool Directories = false;

protected:
    QAction *NewEntryItem();
    // One field of every entry item, the first entry first.
    QStringList Entries(QString (*field)(const QAction *)) const;
    static QString Caption(const QAction *item);
    static QString Hint(const QAction *item);
    static void SetEntry(QAction *item, const QString &caption, const QString &hint);
    static bool IsPlaceholder(const QAction *item);

    QPointer<QMenu> baseMenu_;
    int firstEntry_ = -1;  // index in the base menu of the first entry item
    QString regPath_ = DefaultRegPath();
    QString regKey_;
    QString filePrefix_ = QStringLiteral("File");
    QString namePrefix_ = QStringLiteral("Name");
};

class THistoryList : public TDynamicMenuBase {
public:
    THistoryList() { regKey_ = QStringLiteral("MRUList"); }

    bool IsLoaded() const override { return loaded_; }
    int ItemCount() const override;
    // Puts the path on top: an entry with the same path (case-sensitive)
    // moves there, otherwise a new entry is added while fewer than MaxItems
    // exist, else the oldest drops off.  Nothing for an empty path, without
    // a base menu, or when the path is no existing file (folder).
    void AddFile(const QString &path) override;

    int MaxItems() const { return maxItems_; }
    // A value above 0 removes entries from the end down to it; the first
    // time it is set the list becomes loaded and reads the store.
    void SetMaxItems(int n);

private:
    int maxItems_ = 4;
    bool loaded_ = false;
};

} // namespace ravo::viewer
