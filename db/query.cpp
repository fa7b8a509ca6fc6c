/*
 * A Query fetches every row of its statement into rows_ on Open and shows them through visible_,
 * which holds indices into rows_ in display order. Edits go into buffer_ and are posted either
 * straight through the UpdateSql statements or, with cached updates, recorded on the Row until
 * ApplyUpdates writes them as one unit. Callers change SQL() freely, so each entry point calls
 * syncSql first; that call closes the query and rebuilds the parameters when the joined text
 * differs. Views listen through notices, and the Event members fire around each state change.
 */
#include "db/query.h"

#include "db/database.h"
#include "db/error.h"
#include "db/sql/engine.h"
#include "db/update_sql.h"
#include "db/values.h"

#include <algorithm>

namespace db {

namespace {

// A static null value, so that value and rowValue can return a reference even when there is no
// row.
const QVariant kNull;

// A NULL equals only another NULL. Cached posts use this test to skip edits that changed nothing.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a == b;
}

// Locate compares the way the field reads: numbers as numbers, dates as dates.
bool matches(const Field& f, const QVariant& wanted) {
    const QVariant have = f.AsVariant();
    // An empty string searched for counts as NULL.
    const bool wantedNull = wanted.isNull() || (wanted.typeId() == QMetaType::QString && wanted.toString().isEmpty());
    if (have.isNull() || wantedNull) return have.isNull() && wantedNull;
    try {
        switch (f.DataType()) {
        case ftFloat:
        // Numeric fields compare as numbers, so a wanted "10" matches a stored 10.0.
        case ftInteger: return values::toDouble(have) == values::toDouble(wanted);
        case ftDate:
        case ftDateTime: return values::toDateTime(have) == values::toDateTime(wanted);
        default: return values::toText(have) == values::toText(wanted);
        }
    } catch (const Error&) {
        // A value that cannot be converted counts as no match and does not abort the search.
        return false;
    }
}

} // namespace

Query::Query(const QString& databaseName) : databaseName_(databaseName) {}

Query::Query(db::Database* database)
    : databaseName_(database ? database->DatabaseName() : QString()), database_(database) {}

Query::~Query() {
    // Cleared before Close so that closing during destruction fires no AfterClose.
    AfterClose = nullptr; // the handlers' owners may be gone already
    Close();
    // Sent after Close, so the listeners of an open query get Reset first and then Gone.
    notify(Notice::Gone);
}

int Query::addListener(Listener listener) {
    // Tokens start at 1 and only grow, so a removed token is not handed out again.
    listeners_.emplace_back(++nextListenerToken_, std::move(listener));
    return nextListenerToken_;
}

void Query::removeListener(int token) {
    for (auto& [t, l] : listeners_)
        if (t == token) l = nullptr; // notify() may be walking the list
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

// A listener may remove itself (or another) while being told.
void Query::notify(Notice notice, int row) {
    if (listeners_.empty()) return;
    // The loop walks a copy. The stillThere check skips listeners removed during the loop, and
    // listeners added during the loop are not called until the next notice.
    const auto copy = listeners_;
    for (const auto& [token, listener] : copy) {
        const bool stillThere = std::any_of(listeners_.begin(), listeners_.end(),
                                            [t = token](const auto& entry) { return entry.first == t; });
        if (stillThere && listener) listener(notice, row);
    }
}

const QVariant& Query::rowValue(int row, int field) const {
    // Views may ask for rows or fields out of range; they get NULL back.
    if (row < 0 || row >= int(visible_.size()) || field < 0 || field >= FieldCount()) return kNull;
    return rows_[size_t(visible_[size_t(row)])].values[size_t(field)];
}

void Query::setDatabaseName(const QString& name) {
    Close();
    databaseName_ = name;
    database_ = nullptr;
    // Marks the cached lookup as stale so that the next Database() call searches for the new name.
    foundGeneration_ = ~quint64(0);
}

db::Database& Query::Database() const {
    if (database_) return *database_;
    // The search runs again only when the registry generation changes. A failed lookup is cached
    // too, until a database is registered or removed.
    if (foundGeneration_ != Database::RegistryGeneration()) {
        found_ = Database::Find(databaseName_);
        foundGeneration_ = Database::RegistryGeneration();
    }
    if (found_) return *found_;
    throw Error(QStringLiteral("Database '%1' not found").arg(databaseName_));
}

Connection& Query::connection() { return Database().EnsureConnected(); }

QString Query::Text() {
    syncSql();
    return text_;
}

// The lines are the caller's to change at will; a changed text is noticed here.
void Query::syncSql() {
    if (sql_ == parsedSql_) return; // shared copies compare without looking at the lines
    parsedSql_ = sql_;
    // Readers assign the same list of lines to a fresh query per staged line: remember the
    // last joined list (held here, so its data cannot be reused by another list).
    static thread_local QStringList lastLines;
    static thread_local QString lastText;
    if (lastLines.constData() != sql_.constData() || lastLines.size() != sql_.size() || sql_.isEmpty()) {
        lastLines = sql_;
        lastText = sql_.join(QLatin1Char('\n'));
    }
    QString text = lastText;
    // Text that joins to the same string keeps the query open and keeps its parameters.
    if (text == text_) return;
    Close();
    text_ = std::move(text);
    QStringList names;
    try {
        db::Database& d = Database();
        // A connected database parses with its own handle. Otherwise the translator reads the
        // names without connecting.
        names = d.Connected() ? d.Handle()->ParamNames(text_) : sql::translate(text_).paramNames;
    } catch (const Error&) {
        try {
            names = sql::translate(text_).paramNames; // the failure shows when it runs
        } catch (const Error&) {
        }
    }
    // Rebuilding with an empty list, after both parses failed, leaves no parameters.
    params_.Rebuild(names);
}

db::Params& Query::Params() {
    syncSql();
    return params_;
}

Param& Query::ParamByName(const QString& name) { return Params().ParamByName(name); }

bool Query::Active() {
    syncSql();
    return state_ != State::Inactive;
}

void Query::Prepare() {
    syncSql();
    connection().engine().compile(text_);
}

void Query::ExecSQL() {
    syncSql();
    // Reset before executing, so a statement that throws reports 0 rows.
    rowsAffected_ = 0;
    Connection& c = connection();
    c.Execute(text_, params_);
    rowsAffected_ = c.RowsAffected();
}

void Query::Open() {
    syncSql();
    // An open query is not refetched, even if its parameter values changed. Only a changed text
    // closes it, through syncSql.
    if (state_ != State::Inactive) return;
    fire(BeforeOpen);
    db::Database& d = Database();
    Connection& c = d.EnsureConnected();
    // Checked before executing, so a statement that returns no rows is never run. The error
    // carries the statement's first line.
    if (!c.engine().compile(text_).translation.returnsRows)
        throw Error(QStringLiteral("The statement returns no rows to open"), text_.section(QLatin1Char('\n'), 0, 0));
    Result result = c.Execute(text_, params_);

    fields_.clear();
    fields_.reserve(result.columns.size());
    for (size_t i = 0; i < result.columns.size(); ++i) {
        const Column& col = result.columns[i];
        fields_.push_back(std::make_unique<Field>(*this, int(i), col.name, col.type, col.displayWidth));
    }
    rows_.clear();
    rows_.reserve(result.rows.size());
    // Fetched rows start unchanged and have no original values.
    for (auto& values : result.rows) rows_.push_back(Row{std::move(values), {}, Change::None, 0});
    rebuildVisible();
    // Bof starts true, and Eof is true only for an empty result.
    current_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    state_ = State::Browse;
    attachedTo_ = &d;
    // Attaching lets the Database clear attachedTo_ through databaseGone before it goes away.
    d.attach(this);
    notify(Notice::Reset);
    fire(AfterOpen);
    if (!visible_.empty()) fire(AfterScroll);
}

void Query::Close() {
    // Closing a closed query does nothing and fires no AfterClose.
    if (state_ == State::Inactive) return;
    state_ = State::Inactive;
    buffer_.clear();
    fields_.clear();
    rows_.clear();
    visible_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    // attachedTo_ may already be null if the database went first.
    if (attachedTo_) attachedTo_->detach(this);
    attachedTo_ = nullptr;
    notify(Notice::Reset);
    fire(AfterClose);
}

void Query::rebuildVisible() {
    visible_.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].change != Change::Deleted && rows_[i].change != Change::Discarded) visible_.push_back(int(i));
}

Field* Query::Fields(int i) const {
    if (i < 0 || i >= FieldCount()) throw Error(QStringLiteral("Field index out of range"));
    return fields_[size_t(i)].get();
}

Field* Query::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field* Query::FieldByName(const QString& name) const {
    if (Field* f = FindField(name)) return f;
    throw Error(QStringLiteral("Field '%1' not found").arg(name));
}

const QVariant& Query::value(int field) const {
    // While editing or inserting, fields read buffer_, so changes not yet posted are already
    // visible.
    if (state_ == State::Edit || state_ == State::Insert) return buffer_[size_t(field)];
    if (current_ < 0) return kNull;
    return rows_[size_t(visible_[size_t(current_)])].values[size_t(field)];
}

QVariant Query::oldValue(int field) const {
    if (state_ == State::Insert || current_ < 0) return QVariant();
    const Row& row = rows_[size_t(visible_[size_t(current_)])];
    if (row.change == Change::Inserted) return QVariant();
    // An empty original means the row holds no recorded change, so its current values are also its
    // old ones.
    return row.original.empty() ? row.values[size_t(field)] : row.original[size_t(field)];
}

void Query::setValue(int field, const QVariant& v) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    buffer_[size_t(field)] = v;
    // During an insert the row reported is the position where the new record sits.
    notify(Notice::RowChanged, state_ == State::Insert ? insertAt_ : current_);
}

void Query::checkActive() const {
    if (state_ == State::Inactive) throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::checkBrowseMode() {
    checkActive();
    // Any navigation posts a pending edit first. If Post throws, the move does not happen.
    if (state_ == State::Edit || state_ == State::Insert) Post();
}

// ---- navigation ----

void Query::moveTo(int index) {
    // moveTo leaves bof_ and eof_ alone; each caller sets them.
    current_ = index;
    notify(Notice::CurrentMoved, current_);
    fire(AfterScroll);
}

void Query::First() {
    checkBrowseMode();
    bof_ = true;
    eof_ = visible_.empty();
    if (!visible_.empty()) moveTo(0);
}

void Query::Last() {
    checkBrowseMode();
    eof_ = true;
    bof_ = visible_.empty();
    if (!visible_.empty()) moveTo(int(visible_.size()) - 1);
}

void Query::Next() {
    checkBrowseMode();
    // Calling Next on the last row only sets Eof. For example, with 3 rows and current_ at 2,
    // current_ stays at 2.
    if (current_ + 1 < int(visible_.size())) {
        bof_ = false;
        moveTo(current_ + 1);
    } else {
        eof_ = true;
    }
}

void Query::Prior() {
    checkBrowseMode();
    if (current_ > 0) {
        eof_ = false;
        moveTo(current_ - 1);
    } else {
        bof_ = true;
    }
}

bool Query::Eof() const { return eof_ || visible_.empty(); }
bool Query::Bof() const { return bof_ || visible_.empty(); }

void Query::setRecNo(int recNo) {
    checkBrowseMode();
    // RecNo counts from 1. An out-of-range number, or the current record, is ignored with no error
    // and no AfterScroll.
    if (recNo < 1 || recNo > int(visible_.size()) || recNo - 1 == current_) return;
    bof_ = eof_ = false;
    moveTo(recNo - 1);
}

bool Query::Locate(const QString& fieldNames, const QVariantList& values) {
    checkBrowseMode();
    std::vector<Field*> keys;
    // For example, "CODE; NAME" gives two key fields. An unknown name throws before the search
    // starts.
    for (const QString& n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) keys.push_back(FieldByName(n.trimmed()));
    const int saved = current_;
    for (int i = 0; i < int(visible_.size()); ++i) {
        current_ = i; // fields read the row under test
        bool all = true;
        // A key with no matching value gets an invalid QVariant, which matches only NULL fields.
        for (size_t k = 0; k < keys.size() && all; ++k) all = matches(*keys[k], values.value(qsizetype(k)));
        if (all) {
            bof_ = eof_ = false;
            current_ = saved;
            moveTo(i);
            return true;
        }
    }
    // When nothing matches, the current record is unchanged and no event fires.
    current_ = saved;
    return false;
}

// ---- states ----

void Query::Edit() {
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert) return;
    // Edit on an empty dataset starts an insert instead.
    if (visible_.empty()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    // Edits work on a copy, so the stored row changes only when the record is posted.
    buffer_ = currentRow().values;
    for (auto& f : fields_) f->Modified = false;
    state_ = State::Edit;
    notify(Notice::RowChanged, current_);
    fire(AfterEdit);
}

void Query::Insert() { beginInsert(false); }
void Query::Append() { beginInsert(true); }

void Query::beginInsert(bool append) {
    checkBrowseMode();
    fire(BeforeInsert);
    // Insert places the new record before the current one; Append, or having no current record,
    // places it at the end. For example, with 5 rows and current_ 2, Insert gives 2 and Append
    // gives 5.
    insertAt_ = append || current_ < 0 ? int(visible_.size()) : current_;
    buffer_.assign(fields_.size(), QVariant());
    for (auto& f : fields_) f->Modified = false;
    state_ = State::Insert;
    notify(Notice::Reset);
    try {
        fire(OnNewRecord);
    } catch (...) {
        state_ = State::Browse;
        buffer_.clear();
        notify(Notice::Reset);
        throw;
    }
    fire(AfterInsert);
    fire(AfterScroll);
}

void Query::Post() {
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert) return;
    fire(BeforePost);
    const bool inserted = state_ == State::Insert;
    // If recordPost throws, the state stays Edit or Insert with buffer_ intact, so the caller can
    // correct the record or cancel.
    recordPost();
    state_ = State::Browse;
    buffer_.clear();
    for (auto& f : fields_) f->Modified = false;
    // A new record shifts the displayed rows after it, so views get a full Reset.
    if (inserted) notify(Notice::Reset);
    else notify(Notice::RowChanged, current_);
    fire(AfterPost);
}

void Query::Cancel() {
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert) return;
    fire(BeforeCancel);
    const bool inserting = state_ == State::Insert;
    state_ = State::Browse;
    buffer_.clear();
    for (auto& f : fields_) f->Modified = false;
    if (inserting) notify(Notice::Reset);
    else notify(Notice::RowChanged, current_);
    fire(AfterCancel);
}

void Query::Delete() {
    checkActive();
    if (state_ == State::Insert) {
        // Deleting during an insert only drops the record that was never posted.
        Cancel();
        return;
    }
    if (visible_.empty()) throw Error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(BeforeDelete);
    // If the write throws, the row stays where it was and the state is unchanged.
    recordDelete();
    state_ = State::Browse;
    buffer_.clear();
    // Deleting the last displayed row moves the current record to the new last row.
    if (current_ >= int(visible_.size())) current_ = int(visible_.size()) - 1;
    eof_ = visible_.empty();
    notify(Notice::Reset);
    fire(AfterDelete);
    if (!visible_.empty()) fire(AfterScroll);
}

// ---- writing changes ----

void Query::setCachedUpdates(bool on) {
    if (on == cachedUpdates_) return;
    // The mode can change only while closed, so rows never mix the two ways of posting.
    if (state_ != State::Inactive) throw Error(QStringLiteral("Cannot change cached updates of an open dataset"));
    cachedUpdates_ = on;
}

// Runs the update object's statement for one change: :X takes the current value of X,
// :OLD_X the original one; names that are no field stay NULL. An update or delete that
// finds no row met a record that another session changed or deleted since it was read:
// passing as saved would lose that change (or this one) without a word.
void Query::writeChange(Change kind, const std::vector<QVariant>& values, const std::vector<QVariant>& original) {
    // Without an UpdateSql every write fails, even one whose statement would be empty.
    if (!updateObject_) throw Error(QStringLiteral("Cannot modify a read-only dataset"));
    const QStringList& lines = kind == Change::Inserted ? updateObject_->InsertSQL()
                               : kind == Change::Modified ? updateObject_->ModifySQL()
                                                          : updateObject_->DeleteSQL();
    const QString text = lines.join(QLatin1Char('\n'));
    // An empty statement for this kind of change is skipped and counts as written.
    if (text.trimmed().isEmpty()) return;
    Connection& c = connection();
    // The names come from the connection's parse of the statement, in the order Execute binds
    // them.
    db::Params params(c.ParamNames(text));
    for (int i = 0; i < params.Count(); ++i) {
        Param& p = params[i];
        const QString& name = p.Name();
        if (Field* f = FindField(name)) {
            // A field whose name really starts with OLD_ takes this branch, so it binds the
            // current value.
            p.Value(values[size_t(f->Index())]);
        } else if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
            if (Field* old = FindField(name.mid(4)))
                p.Value(original.empty() ? values[size_t(old->Index())] : original[size_t(old->Index())]);
        }
    }
    c.Execute(text, params);
    // Inserts are not checked, and neither are connections that do not count rows.
    if (kind == Change::Inserted || !c.CountsRows() || c.RowsAffected() > 0) return;
    if (c.WritesSharedTables())
        throw Error(QStringLiteral("O registro foi alterado ou excluído por outro usuário e a alteração não foi gravada. "
                                   "Feche a tela e abra-a de novo para ver o registro como está agora."));
    // A table of this session only: nobody else changed it, the statement's condition
    // does not find the row (an empty value compared with "=").
    throw Error(QStringLiteral("O registro não foi encontrado pela gravação e a alteração não foi gravada."));
}

void Query::recordPost() {
    if (state_ == State::Edit) {
        Row& row = currentRow();
        if (!cachedUpdates_) {
            // The row's own values are the old ones. They are replaced only after the write
            // succeeds.
            writeChange(Change::Modified, buffer_, row.values);
            row.values = buffer_;
            return;
        }
        bool changed = false;
        // Under cached updates, a post that changed nothing records nothing.
        for (size_t i = 0; i < buffer_.size() && !changed; ++i) changed = !sameValue(buffer_[i], row.values[i]);
        if (!changed) return;
        // Original values and order are set only on the first change, so later edits keep the
        // values as read and keep the first position in the apply order.
        if (row.change == Change::None) {
            row.original = row.values;
            row.change = Change::Modified;
            row.order = ++changeCounter_;
        }
        row.values = buffer_;
        return;
    }
    if (!cachedUpdates_) writeChange(Change::Inserted, buffer_, {});
    // Without cached updates, a written insert is stored as an unchanged row.
    Row row{buffer_, {}, cachedUpdates_ ? Change::Inserted : Change::None, cachedUpdates_ ? ++changeCounter_ : 0};
    rows_.push_back(std::move(row));
    // The new row is stored at the end of rows_ but shown at insertAt_.
    visible_.insert(visible_.begin() + insertAt_, int(rows_.size()) - 1);
    current_ = insertAt_;
    bof_ = eof_ = false;
}

void Query::recordDelete() {
    Row& row = currentRow();
    if (!cachedUpdates_) {
        writeChange(Change::Deleted, row.values, row.values);
        // Erasing from rows_ shifts the indices after it, so visible_ is built again.
        rows_.erase(rows_.begin() + visible_[size_t(current_)]);
        rebuildVisible();
        return;
    }
    if (row.change == Change::Inserted) {
        // A cached insert deleted before ApplyUpdates is never written and just stays hidden.
        row.change = Change::Discarded;
    } else {
        if (row.change == Change::None) {
            row.original = row.values;
            row.order = ++changeCounter_;
        }
        row.change = Change::Deleted;
    }
    // The row stays in rows_ so ApplyUpdates can still write its delete.
    visible_.erase(visible_.begin() + current_);
}

bool Query::UpdatesPending() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) {
        return r.change == Change::Modified || r.change == Change::Inserted || r.change == Change::Deleted;
    });
}

void Query::ApplyUpdates() {
    checkBrowseMode();
    std::vector<const Row*> pending;
    for (const Row& r : rows_)
        if (r.change == Change::Modified || r.change == Change::Inserted || r.change == Change::Deleted)
            pending.push_back(&r);
    if (pending.empty()) return;
    // Changes are written in the order first recorded. For example, a row edited (order 1), a row
    // inserted (order 2), and then the first row deleted keeps order 1 as a delete.
    std::sort(pending.begin(), pending.end(), [](const Row* a, const Row* b) { return a->order < b->order; });
    Connection& c = connection();
    c.BeginUnit();
    try {
        // Deletes bind the values as read, so both :X and :OLD_X find the stored row.
        for (const Row* r : pending) writeChange(r->change, r->change == Change::Deleted ? r->original : r->values, r->original);
        // Rows keep their change marks even after success; CommitUpdates clears them.
        c.EndUnit();
    } catch (...) {
        c.UndoUnit();
        throw;
    }
}

void Query::CommitUpdates() {
    checkBrowseMode();
    std::vector<Row> kept;
    kept.reserve(visible_.size());
    // Only displayed rows are kept, so Deleted and Discarded rows are dropped for good.
    for (int index : visible_) {
        Row& r = rows_[size_t(index)];
        r.change = Change::None;
        r.original.clear();
        r.order = 0;
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    rebuildVisible();
    notify(Notice::Reset);
}

void Query::CancelUpdates() {
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert) Cancel();
    std::vector<Row> restored;
    restored.reserve(rows_.size());
    for (Row& r : rows_) {
        // Cached inserts, whether kept or discarded, disappear, while cached deletes come back.
        if (r.change == Change::Inserted || r.change == Change::Discarded) continue;
        if (!r.original.empty()) r.values = std::move(r.original);
        r.original.clear();
        r.change = Change::None;
        r.order = 0;
        restored.push_back(std::move(r));
    }
    rows_ = std::move(restored);
    rebuildVisible();
    // The current record stays in range; for example, current_ 7 with 5 rows left becomes 4.
    current_ = visible_.empty() ? -1 : std::clamp(current_, 0, int(visible_.size()) - 1);
    bof_ = current_ <= 0;
    eof_ = visible_.empty();
    notify(Notice::Reset);
}

} // namespace db
