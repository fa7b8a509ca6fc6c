/*
 * Supplies the building blocks of a report definition. Bands collect elements, Report stores its
 * data sources and finds elements by name, and each builder fills in the Element members that its
 * kind uses. The dataset setters wrap a query in a QueryDataSource and keep it in owned_, while
 * rows_ and sources_ only point to sources.
 */
#include "framework/report.h"

#include "db/field.h"
#include "db/query.h"

namespace fw::report {

// The returned reference points into the vector, so a later add may reallocate it and leave the
// reference dangling.
Element& Band::add(Element element) {
    elements.push_back(std::move(element));
    return elements.back();
}

int QueryDataSource::rowCount() const {
    return query_ && query_->Active() ? query_->RecordCount() : 0;
}

// RecNo minus one is the same row index that value() accepts.
int QueryDataSource::currentRow() const {
    if (!query_ || !query_->Active() || query_->RecordCount() == 0)
        return -1;
    return query_->RecNo() - 1;
}

// A row out of range or an unknown field gives a null QVariant; rowValue reads by row index, so
// the dataset's current record is not moved.
QVariant QueryDataSource::value(int row, const QString& field) const {
    if (!query_ || !query_->Active() || row < 0 || row >= query_->RecordCount())
        return QVariant();
    const db::Field* f = query_->FindField(field);
    return f ? query_->rowValue(row, f->Index()) : QVariant();
}

const DataSource* Report::source(const QString& name) const {
    const auto found = sources_.find(name);
    return found == sources_.end() ? nullptr : found->second;
}

// Each call adds another adapter; replaced adapters stay in owned_ until the report is destroyed.
void Report::setData(db::Query* query) {
    owned_.push_back(std::make_unique<QueryDataSource>(query));
    rows_ = owned_.back().get();
}

void Report::setSource(const QString& name, db::Query* query) {
    owned_.push_back(std::make_unique<QueryDataSource>(query));
    // Setting the same name again replaces the pointer under that name.
    sources_[name] = owned_.back().get();
}

// Fixed bands are searched first, then groups from outermost, header before footer; when two
// elements share a name, the first one found is returned.
Element* Report::element(const QString& name) {
    auto find = [&](Band& band) -> Element* {
        for (Element& e : band.elements)
            if (e.name == name)
                return &e;
        return nullptr;
    };
    for (Band* band : {&pageHeader, &columnHeader, &detail, &summary, &pageFooter})
        if (Element* e = find(*band))
            return e;
    for (Group& group : groups)
        for (Band* band : {&group.header, &group.footer})
            if (Element* e = find(*band))
                return e;
    return nullptr;
}

QSizeF Report::pageSize() const {
    // Landscape swaps the two sides: A4's 210×297 becomes 297×210.
    return orientation == Orientation::Portrait ? paper : paper.transposed();
}

// Portrait A4 with 10 mm side margins gives 210 − 10 − 10 = 190 mm.
double Report::contentWidth() const {
    return pageSize().width() - margins.left() - margins.right();
}

namespace {

// An element of that kind where its band puts it; the callers add what their kind needs.
Element placed(ElementKind kind, double left, double top, double width) {
    Element e;
    e.kind = kind;
    e.left = left;
    e.top = top;
    e.width = width;
    return e;
}

} // namespace

Element label(const QString& name, const QString& text, double left, double top, double width,
              const Font& font, Align align) {
    Element e = placed(ElementKind::Label, left, top, width);
    e.name = name;
    e.text = text;
    e.font = font;
    e.align = align;
    return e;
}

// The element is named after its field, so element(field) finds it.
Element dataField(const QString& field, double left, double top, double width, const Font& font,
                  Align align, const QString& displayFormat) {
    Element e = placed(ElementKind::Data, left, top, width);
    e.name = field;
    e.field = field;
    e.font = font;
    e.align = align;
    e.displayFormat = displayFormat;
    return e;
}

// Unlike the other builders, this one takes top first; height stays 0, which makes the line
// horizontal, and a width of 0 runs it to the right margin.
Element hLine(double top, double left, double width, double penWidth) {
    Element e = placed(ElementKind::Line, left, top, width);
    e.penWidth = penWidth;
    return e;
}

Element rectangle(double left, double top, double width, double height, const QColor& fill, bool border) {
    Element e = placed(ElementKind::Rectangle, left, top, width);
    e.height = height;
    e.fill = fill;
    e.border = border;
    return e;
}

// The prefix is stored in text, which is printed before the value.
Element systemValue(SystemValue value, double left, double top, double width, const Font& font, Align align,
                    const QString& prefix) {
    Element e = placed(ElementKind::System, left, top, width);
    e.system = value;
    e.font = font;
    e.align = align;
    e.text = prefix;
    return e;
}

} // namespace fw::report
