#pragma once
// A dataset: a statement given as lines, named parameters, all rows fetched into a
// client-side buffer, browse/edit/insert states with events, and cached updates written
// through an UpdateSql.
#include "db/connection.h"
#include "db/field.h"
#include "db/params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class Database;
class UpdateSql;

class Query {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Event = std::function<void(Query&)>;

    explicit Query(const QString& databaseName = QStringLiteral("Data_Base"));
    explicit Query(db::Database* database);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setDatabaseName(const QString& name);
    const QString& DatabaseName() const { return databaseName_; }
    db::Database& Database() const; // throws db::Error when no database has the name

    // The statement as lines. A changed text closes the query and rebuilds the parameters
    // (keeping values of names that stay) when the query is next used.
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    QString Text();

    db::Params& Params();
    Param& ParamByName(const QString& name);

    void Open();
    void Close();
    void ExecSQL();
    void Prepare();
    bool Active();
    int RowsAffected() const { return rowsAffected_; }

    int FieldCount() const { return int(fields_.size()); }
    Field* Fields(int i) const;
    Field* FieldByName(const QString& name) const; // throws db::Error "Field 'X' not found"
    Field* FindField(const QString& name) const;

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const { return int(visible_.size()); }
    int RecNo() const { return current_ + 1; }
    void setRecNo(int recNo);
    bool Locate(const QString& fieldNames, const QVariantList& values);
    bool IsEmpty() const { return visible_.empty() && state_ != State::Insert; }

    enum State State() const { return state_; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // Cached updates: Post and Delete only record the change until ApplyUpdates.
    void setCachedUpdates(bool on);
    bool CachedUpdates() const { return cachedUpdates_; }
    void setUpdateObject(UpdateSql* updateObject) { updateObject_ = updateObject; }
    UpdateSql* UpdateObject() const { return updateObject_; }
    bool UpdatesPending() const;
    // Writes every recorded change, in the order made, as one unit inside the caller's
    // transaction. On failure nothing of it stays written and the records stay pending.
    // A change of a row that the update or delete statement no longer finds (another
    // session changed or deleted it) is such a failure.
    void ApplyUpdates();
    void CommitUpdates(); // the applied changes become the rows' original values
    void CancelUpdates(); // the rows as they were read

    Event BeforeOpen, AfterOpen, AfterClose, AfterScroll;
    Event BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    int Tag = 0;

    // For Field: the current record as the dataset shows it.
    const QVariant& value(int field) const;
    QVariant oldValue(int field) const;
    void setValue(int field, const QVariant& v);

    // Change notices for views of the dataset. Reset: rows, fields or state changed as a
    // whole (open, close, insert, post of a new record, delete, cached updates undone or
    // committed). RowChanged: the values of one displayed row (row given). CurrentMoved:
    // the current record (row given). Gone: the dataset is being destroyed.
    enum class Notice { Reset, RowChanged, CurrentMoved, Gone };
    using Listener = std::function<void(Notice, int row)>;
    int addListener(Listener listener); // returns a token for removeListener
    void removeListener(int token);

    // For views: a displayed row's stored values (0-based, display order) and where the
    // record being inserted sits among them.
    const QVariant& rowValue(int row, int field) const;
    int InsertPosition() const { return state_ == State::Insert ? insertAt_ : -1; }

    // For Database: drops the link without touching the connection.
    void databaseGone() { attachedTo_ = nullptr; }

private:
    enum class Change : std::uint8_t { None, Modified, Inserted, Deleted, Discarded };
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> original; // set once the row holds a change
        Change change = Change::None;
        std::uint64_t order = 0;        // when the change was first recorded
    };

    void syncSql();
    Connection& connection();
    void fire(const Event& e) { if (e) e(*this); }
    void checkActive() const;
    void checkBrowseMode();
    void beginInsert(bool append);
    void moveTo(int index);
    Row& currentRow() { return rows_[size_t(visible_[size_t(current_)])]; }
    void writeChange(Change kind, const std::vector<QVariant>& values, const std::vector<QVariant>& original);
    void recordPost();
    void recordDelete();
    void rebuildVisible();
    void notify(Notice notice, int row = -1);

    QString databaseName_;
    db::Database* database_ = nullptr; // given explicitly; else found by name
    db::Database* attachedTo_ = nullptr;
    mutable db::Database* found_ = nullptr; // lookup by name, valid for foundGeneration_
    mutable quint64 foundGeneration_ = ~quint64(0);
    QStringList sql_;
    QStringList parsedSql_;
    QString text_;
    db::Params params_;
    int rowsAffected_ = 0;

    enum State state_ = State::Inactive;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Row> rows_;
    std::vector<int> visible_; // indices into rows_ in display order, deleted rows left out
    int current_ = -1;         // index into visible_
    bool bof_ = true;
    bool eof_ = true;
    std::vector<QVariant> buffer_; // the record in edit or insert state
    int insertAt_ = 0;

    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;
    std::uint64_t changeCounter_ = 0;

    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerToken_ = 0;
};

} // namespace db
