// The listing built from a grid's columns: their order and the gap between them, the turn
// to landscape, columns left out when even landscape is too narrow, the alignment by field
// type, and the list window base's print button showing it.
#include "db/query.h"
#include "framework/data_grid.h"
#include "framework/dataset_model.h"
#include "framework/entry_grid5.h"
#include "framework/listagem5.h"
#include "framework/preview.h"
#include "framework/report_layout.h"
#include "framework/scripted_interaction.h"
#include "tests/support/erp_fixture.h"

#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using fw::report::Align;
using fw::report::Element;
namespace fx = testsupport::fx;

// The factor that turns grid width units into report positions. lefts() divides by it, so the
// expectations below read in the widths given to columns().
constexpr double kUnit = TF_Listagem5::kMmPerUnit;

// The statements of account 100 in a grid whose columns have the given widths.
class Listing : public ::testing::Test {
protected:
    // This runs after the members are built in the order they are declared: erp first, so the
    // database exists before the query opens, and model last, because it takes &query.
    Listing() {
        query.SQL() << "SELECT ID_EXTRATO_BANCARIO, DATA_MOVIMENTO, SITUACAO, USUARIO_CRIACAO"
                    << "  FROM TAVRO_FIN.EXTRATO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = 100"
                    << " ORDER BY DATA_MOVIMENTO";
        query.Open();
    }

    // Field names repeat every four columns (i % 4). Captions C1, C2, … number the grid columns,
    // so PrintedColumns tells which ones made it into the listing; for example, a fifth width
    // would show ID_EXTRATO_BANCARIO again, captioned C5.
    void columns(QTableView& grid, const std::vector<int>& widths) {
        const char* fields[] = {"ID_EXTRATO_BANCARIO", "DATA_MOVIMENTO", "SITUACAO", "USUARIO_CRIACAO"};
        std::vector<fw::GridColumn> shown;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            fw::GridColumn c;
            c.fieldName = QString::fromLatin1(fields[i % 4]);
            c.caption = QStringLiteral("C%1").arg(i + 1);
            c.width = widths[i];
            shown.push_back(c);
        }
        model.setColumns(std::move(shown));
        model.attach(&grid);
    }

    // Reads the header elements' left edges, converted back to grid units.
    std::vector<double> lefts(const TF_Listagem5& listing) {
        std::vector<double> at;
        for (const Element& e : listing.QuickRep1.columnHeader.elements)
            at.push_back(e.left / kUnit);
        return at;
    }

    testsupport::ErpFixture erp;
    db::Query query;
    fw::DatasetModel model{&query};
};

// The first column starts at 1, and each next one starts 10 units past the end of the one before
// it: 1 + 100 + 10 = 111, then 111 + 80 + 10 = 201.
TEST_F(Listing, ColumnsFollowTheGridsOrderTenUnitsApart) {
    fw::DataGrid grid;
    columns(grid, {100, 80, 120});
    TF_Listagem5 listing;
    listing.CriaRelatorio(grid);
    EXPECT_EQ(listing.PrintedColumns(), (QStringList{"C1", "C2", "C3"}));
    const std::vector<double> at = lefts(listing);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 1, 1e-9);
    EXPECT_NEAR(at[1], 111, 1e-9);
    EXPECT_NEAR(at[2], 201, 1e-9);
    // Each detail element keeps its grid column's width.
    EXPECT_NEAR(listing.QuickRep1.detail.elements[2].width / kUnit, 120, 1e-9);
    EXPECT_EQ(listing.QuickRep1.orientation, fw::report::Report::Orientation::Portrait);
}

// With starts at 1, 311 and 621, widths {300, 300, 97} end at 718 and still fit in portrait, while
// 98 ends at 719 and forces landscape.
TEST_F(Listing, TurnsToLandscapeAndLeavesOutWhatStillDoesNotFit) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        bool landscape;
        QStringList printed;
    } cases[] = {
        {"fits the portrait width", {300, 300, 97}, false, {"C1", "C2", "C3"}},
        {"one unit too wide for portrait", {300, 300, 98}, true, {"C1", "C2", "C3"}},
        {"a column wider than what landscape leaves is dropped, a narrower one takes its place",
         {300, 300, 500, 200}, true, {"C1", "C2", "C4"}},
        {"a single column wider than landscape prints nothing", {1100}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::DataGrid grid;
        columns(grid, c.widths);
        TF_Listagem5 listing;
        // The footer label's position is taken before CriaRelatorio so that its shift can be
        // measured.
        const double emissao = listing.QuickRep1.element(QStringLiteral("QRLabel5"))->left;
        listing.CriaRelatorio(grid);
        EXPECT_EQ(listing.QuickRep1.orientation == fw::report::Report::Orientation::Landscape, c.landscape);
        EXPECT_EQ(listing.PrintedColumns(), c.printed);
        // There is one detail element for each printed column and none for the dropped ones.
        EXPECT_EQ(listing.QuickRep1.detail.elements.size(), std::size_t(c.printed.size()));
        // The right side of the footer follows the page's right edge.
        for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
            EXPECT_LE(listing.QuickRep1.element(QString::fromLatin1(name))->left, listing.QuickRep1.contentWidth());
        // The label moves by 328 units in landscape, the distance the right edge moves when the
        // page turns; in portrait it stays put.
        EXPECT_NEAR(listing.QuickRep1.element(QStringLiteral("QRLabel5"))->left - emissao,
                    c.landscape ? 328 * kUnit : 0, 1e-9);
    }
    // The dropped column leaves its place to the next one.
    fw::DataGrid grid;
    columns(grid, {300, 300, 500, 200});
    TF_Listagem5 listing;
    listing.CriaRelatorio(grid);
    // C4 lands at 621 = 1 + 300 + 10 + 300 + 10, the start C3 would have had.
    EXPECT_NEAR(lefts(listing)[2], 621, 1e-9);
}

// Widths {60, 80, 40, 90} map to the four fields in query order. A fw::DataGrid aligns each column
// by its field type, while a plain QTableView gets right alignment in every column.
TEST_F(Listing, AlignmentByFieldTypeDependsOnTheKindOfGrid) {
    fw::DataGrid plain;
    columns(plain, {60, 80, 40, 90});
    QTableView view;
    // A second model with the same columns over the same query gives the plain view its own model.
    fw::DatasetModel other{&query};
    other.setColumns(model.columns());
    other.attach(&view);
    // Builds a fresh listing for each grid and returns the alignment of each detail element.
    auto aligns = [](QTableView& grid) {
        TF_Listagem5 listing;
        listing.CriaRelatorio(grid);
        std::vector<Align> all;
        for (const Element& e : listing.QuickRep1.detail.elements)
            all.push_back(e.align);
        return all;
    };
    // Number, date, text, text.
    EXPECT_EQ(aligns(plain), (std::vector<Align>{Align::Right, Align::Left, Align::Left, Align::Left}));
    EXPECT_EQ(aligns(view), (std::vector<Align>{Align::Right, Align::Right, Align::Right, Align::Right}));
}

// A QTableView with no model gives no columns, yet layout still makes one page holding the header
// and footer.
TEST_F(Listing, GridWithoutDataGivesHeaderAndFooterOnly) {
    QTableView bare;
    TF_Listagem5 listing;
    listing.CriaRelatorio(bare);
    // The title is set after CriaRelatorio and still comes out as the first text item, so layout
    // reads it at that point.
    listing.QRLabel1().text = QStringLiteral("Listagem Vazia");
    EXPECT_TRUE(listing.PrintedColumns().isEmpty());
    const fw::report::Document document = fw::report::layout(listing.QuickRep1);
    ASSERT_EQ(document.pageCount(), 1);
    QStringList texts;
    for (const auto& item : document.pages[0].items)
        if (const auto* t = std::get_if<fw::report::TextItem>(&item))
            texts << fw::report::pageText(*t, 1, 1);
    EXPECT_EQ(texts.first(), "Listagem Vazia");
    EXPECT_TRUE(texts.contains(" TAVRO - Sistemas Corporativos"));
    EXPECT_TRUE(texts.contains("Página:"));
    EXPECT_EQ(texts.last(), "1");
}

// The loader throws on every call, yet two layouts call it only once. The exception does not
// escape layout, and the image is left null.
TEST_F(Listing, LogoIsLoadedOncePerReportAndAFailureLeavesItEmpty) {
    QTableView bare;
    int calls = 0;
    TF_Listagem5 listing;
    listing.LogoLoader = [&]() -> QImage {
        ++calls;
        throw std::runtime_error("sem logotipo");
    };
    listing.CriaRelatorio(bare);
    fw::report::layout(listing.QuickRep1);
    fw::report::layout(listing.QuickRep1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(listing.QRImage1().image.isNull());
}

// A list window whose print button has nothing of its own: the base's listing of its grid.
class TF_ListaTeste : public TF_EntryGrid5 {
public:
    // The subclass sets only the query, the grid and Grid; the inherited print button lists
    // whatever Grid points to. The window title becomes part of the listing title.
    TF_ListaTeste() {
        setWindowTitle(QStringLiteral("Extratos"));
        MainTable->SQL() << "SELECT ID_EXTRATO_BANCARIO, DATA_MOVIMENTO, SITUACAO"
                         << "  FROM TAVRO_FIN.EXTRATO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = 100"
                         << " ORDER BY ID_EXTRATO_BANCARIO";
        DBGrid1 = new fw::DataGrid(ClientArea);
        (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
        DS_MainTable->attach(DBGrid1);
        Grid = DBGrid1;
    }
    fw::DataGrid* DBGrid1;
};

// ScriptedInteraction catches the preview's modal dialog, reads the first line of each text item
// on page 1, and returns 0 to close it.
TEST_F(Listing, ListWindowPrintButtonPreviewsTheGridsListing) {
    fw::ScriptedInteraction ui;
    TF_ListaTeste window;
    window.FormShow();
    QStringList texts;
    ui.onModal([&](QDialog& dialog) {
        const auto& preview = static_cast<TF_Preview&>(dialog);
        for (const auto& item : preview.Document()->pages[0].items)
            if (const auto* t = std::get_if<fw::report::TextItem>(&item))
                texts << t->lines.front().text;
        return 0;
    });
    window.B_Print->click();
    // Exactly one modal, the preview, is opened by the click.
    EXPECT_EQ(ui.modals(), QStringList{"F_Preview"});
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), "Listagem Extratos");
    // Titles are cut at their column's width, as the grid shows them.
    EXPECT_FALSE(texts.filter(QRegularExpression(QStringLiteral("^id_extrato"), QRegularExpression::CaseInsensitiveOption)).isEmpty());
    // These values are rows of the fixture for account 100, printed as text in the detail band.
    EXPECT_TRUE(texts.contains("9001"));
    EXPECT_TRUE(texts.contains("27/02/2026"));
}

} // namespace
