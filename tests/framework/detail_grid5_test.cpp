// The detail editor base on a real ERP database: read-only mode and its snapshot, saving
// with the focused field's exit check, the close question, a failed save, deleting.
#include "db/database.h"
#include "db/field.h"
#include "db/query.h"
#include "db/update_sql.h"
#include "framework/active_control.h"
#include "framework/data_grid.h"
#include "framework/detail_grid5.h"
#include "framework/scripted_interaction.h"
#include "tests/support/erp_fixture.h"
#include "window_helpers.h"

#include <QAction>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using testsupport::ErpFixture;
namespace fx = testsupport::fx;

// A small derived editor of a bank's name, with a plain grid and a button of a derived
// class (which the read-only mode leaves alone).
class TF_Banco : public TF_DetailGrid5 {
public:
    // Builds the widgets inside ClientArea; the grid gets a 2×2 standard model only so its edit
    // triggers can be checked. editingFinished copies the text into the nome field only outside
    // Browse, so typing alone leaves the field unchanged until the control is left. The exit check
    // counts calls and refuses "RECUSADO" as read from the field, so it only sees typed text if
    // the save path pushes the control's edit to the field first.
    TF_Banco() {
        setObjectName("F_Banco");
        auto* layout = new QVBoxLayout(ClientArea);
        edNome = new QLineEdit(ClientArea);
        edNome->setObjectName("edNome");
        Grid = new fw::DataGrid(ClientArea);
        Grid->setObjectName("Grid");
        model.setRowCount(2);
        model.setColumnCount(2);
        Grid->setModel(&model);
        Outro = new Botao(ClientArea);
        Outro->setObjectName("Outro");
        layout->addWidget(edNome);
        layout->addWidget(Grid);
        layout->addWidget(Outro);
        connect(edNome, &QLineEdit::editingFinished, this, [this] {
            if (MainTable && MainTable->State() != db::Query::State::Browse)
                MainTable->FieldByName("nome")->setAsString(edNome->text());
        });
        fw::setExitCheck(edNome, [this] {
            ++exitChecks;
            if (MainTable->FieldByName("nome")->AsString() == "RECUSADO")
                throw std::runtime_error("Nome recusado");
        });
        FirstTabField = edNome;
    }
    // The base show runs first, so MainTable is set when the box loads the current name.
    void FormShow() override {
        TF_DetailGrid5::FormShow();
        edNome->setText(MainTable->FieldByName("nome")->AsString());
    }
    // A derived button class; the read-only test expects it to stay enabled.
    class Botao : public QToolButton {
    public:
        using QToolButton::QToolButton;
    };
    QLineEdit* edNome;
    fw::DataGrid* Grid;
    Botao* Outro;
    QStandardItemModel model;
    int exitChecks = 0;
};

// The banks as a list window holds them: cached updates through an update object.
struct Bancos {
    // Each statement keys on OLD_codigo_banco; with cached updates, edits stay pending in the
    // query until applied, and Locate leaves the query on bank 237 for the editor to open on.
    Bancos() {
        update.ModifySQL() << "UPDATE tavro_fin.banco SET nome = :nome WHERE codigo_banco = :OLD_codigo_banco";
        update.InsertSQL() << "INSERT INTO tavro_fin.banco (codigo_banco, nome) VALUES (:codigo_banco, :nome)";
        update.DeleteSQL() << "DELETE FROM tavro_fin.banco WHERE codigo_banco = :OLD_codigo_banco";
        query.SQL() << "SELECT codigo_banco, nome FROM tavro_fin.banco ORDER BY codigo_banco";
        query.setCachedUpdates(true);
        query.setUpdateObject(&update);
        query.Open();
        query.Locate("codigo_banco", {fx::kBanco237});
    }
    db::UpdateSql update;
    db::Query query;
};

class DetailGrid5 : public ::testing::Test {
protected:
    // Reads the committed name straight from SQLite, where the schema and table are joined by a
    // double underscore.
    QString nomeGravado(int banco = fx::kBanco237) const {
        return erp.sqliteValue(QString("SELECT nome FROM tavro_fin__banco WHERE codigo_banco = %1").arg(banco)).toString();
    }
    // Types into the name field while the editor is shown, leaving the focus in it.
    void digita(const QString& text) {
        // Waits for the modal editor to be active so the focus and key clicks reach it; selectAll
        // makes the typing replace the loaded name.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.edNome->setFocus();
        editor.edNome->selectAll();
        QTest::keyClicks(editor.edNome, text);
    }

    // Constructed in order, so the database exists before Bancos opens its query, and the editor,
    // declared last, is destroyed first.
    ErpFixture erp;
    fw::ScriptedInteraction ui;
    Bancos bancos;
    TF_Banco editor;
};

// Enabled states by name ("-" marks a disabled one) and whether the grid takes edits.
std::string estados(TF_Banco& e) {
    // Gives text like "-B_Novo B_Grava …"; the four buttons are widgets, so the cast holds, and
    // the grid's triggers print as a number, 0 for none.
    QStringList s;
    for (QObject* o : QList<QObject*>{e.B_Novo, e.B_Grava, e.B_Sair, e.Outro})
        s << (static_cast<QWidget*>(o)->isEnabled() ? "" : "-") + o->objectName();
    for (QAction* a : {e.Novo1, e.Grava1, e.Sair1, e.Adiciona1, e.Modifica1, e.Exclui1})
        s << (a->isEnabled() ? "" : "-") + a->objectName();
    s << "Grid:" + QString::number(int(e.Grid->editTriggers()));
    return s.join(' ').toStdString();
}

} // namespace

TEST_F(DetailGrid5, ReadOnlyOpeningDisablesAllButSairAndNovoRegistroRestoresExactly) {
    // States a derived editor set on purpose, which must come back as they were.
    editor.B_Novo->setEnabled(false);
    editor.Exclui1->setEnabled(false);
    editor.Grid->setEditTriggers(QAbstractItemView::DoubleClicked);
    const std::string antes = estados(editor);

    // A rights row with no_update set makes AlteraRegistro open read-only: everything but B_Sair,
    // Sair1 and Outro is disabled and the grid's triggers drop to 0.
    erp.sqlite("INSERT INTO tavro__usuario_direito (usuario, no_insert, no_update, no_delete) "
               "VALUES ('USUARIO_TESTE', 0, 1, 0)");
    const std::string somenteLeitura =
        "-B_Novo -B_Grava B_Sair Outro -Novo1 -Grava1 Sair1 -Adiciona1 -Modifica1 -Exclui1 Grid:0";
    // A second read-only opening must give the same states, and the normal opening afterwards must
    // still restore the states set before either.
    for (int abertura = 0; abertura < 2; ++abertura) {  // a second read-only opening too
        ui.onModal([&](QDialog&) {
            EXPECT_EQ(estados(editor), somenteLeitura);
            // Leaving read-only asks no question, as the empty message list confirms after both
            // openings.
            editor.B_Sair->click();  // asks nothing
            EXPECT_FALSE(editor.isVisible());
            return 0;
        });
        editor.AlteraRegistro(&bancos.query);
        EXPECT_TRUE(editor.NO_Update);
        EXPECT_EQ(bancos.query.State(), db::Query::State::Browse);
    }
    EXPECT_TRUE(ui.messages().isEmpty());

    // With the rights row gone, NovoRegistro shows B_Novo and Exclui1 still disabled and
    // DoubleClicked triggers, as set before, with the query in Insert; closing without saving
    // cancels the insert and leaves nothing saved.
    erp.sqlite("DELETE FROM tavro__usuario_direito WHERE usuario = 'USUARIO_TESTE'");
    ui.onModal([&](QDialog&) {
        EXPECT_EQ(estados(editor), antes);
        EXPECT_EQ(bancos.query.State(), db::Query::State::Insert);
        return 0;
    });
    editor.NovoRegistro(&bancos.query);
    EXPECT_EQ(editor.SavedObjectsCount(), 0);
    EXPECT_EQ(bancos.query.State(), db::Query::State::Browse);  // the pending insert is cancelled
}

TEST_F(DetailGrid5, GravaRunsTheFocusedFieldsExitCheckOnceAndARefusalSavesNothing) {
    struct Caso {
        QString digitado;
        bool grava;
    };
    // The cases share the query and database: the second relies on the first having saved "BANCO
    // NOVO". Each types without leaving edNome, and B_Grava must run the exit check exactly once;
    // a refusal shows its message, returns the focus to edNome and keeps the editor open in Edit.
    for (const Caso& caso : {Caso{"BANCO NOVO", true}, Caso{"RECUSADO", false}}) {
        SCOPED_TRACE(caso.digitado.toStdString());
        editor.exitChecks = 0;
        ui.clear();
        ui.onModal([&](QDialog&) {
            digita(caso.digitado);  // not left: the edit is still in the control
            editor.B_Grava->click();
            EXPECT_EQ(editor.exitChecks, 1);
            EXPECT_EQ(editor.isVisible(), !caso.grava);
            if (!caso.grava) {
                EXPECT_EQ(ui.messageTexts(), QStringList{"Nome recusado"});
                EXPECT_EQ(editor.focusWidget(), editor.edNome);
                EXPECT_EQ(bancos.query.State(), db::Query::State::Edit);
            }
            return 0;
        });
        editor.AlteraRegistro(&bancos.query);
        // After both cases the stored name is still the first case's, with nothing pending, so the
        // refused edit reached neither the cache nor the table.
        EXPECT_EQ(nomeGravado(), "BANCO NOVO");  // the refused name never reaches the table
        EXPECT_FALSE(bancos.query.UpdatesPending());
    }
}

// Esc with changes asks the question with Yes, No and Cancel. Cancel keeps the editor, the text
// and the field, which already holds the typed name; No closes and discards, restoring "BANCO
// DOIS" with nothing pending and the table untouched.
TEST_F(DetailGrid5, EscAsksAndCancelKeepsTheEditsWhileNoDiscardsThem) {
    ui.onModal([&](QDialog&) {
        digita("BANCO ALTERADO");
        ui.answer(fw::Button::Cancel);
        QTest::keyClick(editor.edNome, Qt::Key_Escape);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.edNome->text(), "BANCO ALTERADO");
        EXPECT_EQ(bancos.query.State(), db::Query::State::Edit);
        EXPECT_EQ(bancos.query.FieldByName("nome")->AsString(), "BANCO ALTERADO");

        ui.answer(fw::Button::No);
        QTest::keyClick(editor.edNome, Qt::Key_Escape);
        EXPECT_FALSE(editor.isVisible());
        return 0;
    });
    editor.AlteraRegistro(&bancos.query);
    EXPECT_EQ(ui.messageTexts(), QStringList(2, "Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(ui.messages().at(0).buttons,
              (QList<fw::Button>{fw::Button::Yes, fw::Button::No, fw::Button::Cancel}));
    EXPECT_EQ(bancos.query.FieldByName("nome")->AsString(), "BANCO DOIS");
    EXPECT_FALSE(bancos.query.UpdatesPending());
    EXPECT_EQ(nomeGravado(), "BANCO DOIS");
}

TEST_F(DetailGrid5, AFailedSaveRollsBackAndStaysInEditWithTheChangeKept) {
    // Drives the editor without showing it, by setting MainTable and calling Altera directly.
    editor.MainTable = &bancos.query;
    editor.Altera();
    bancos.query.FieldByName("nome")->setAsString("BANCO TROCADO");
    // OnCommit runs inside the transaction after the write, so the new name is already visible;
    // throwing from it makes Grava roll back and rethrow, leaving Edit, the pending update and the
    // changed field as they were.
    editor.OnCommit = [&](bool) {
        EXPECT_EQ(nomeGravado(), "BANCO TROCADO");  // written inside the transaction
        throw std::runtime_error("falha no commit");
    };
    EXPECT_THROW(editor.Grava(), std::runtime_error);
    EXPECT_FALSE(erp.database().InTransaction());
    EXPECT_EQ(nomeGravado(), "BANCO DOIS");
    EXPECT_EQ(bancos.query.State(), db::Query::State::Edit);
    EXPECT_TRUE(bancos.query.UpdatesPending());
    EXPECT_EQ(bancos.query.FieldByName("nome")->AsString(), "BANCO TROCADO");

    // With a commit hook that returns normally, the same pending change is written and applied.
    editor.OnCommit = [](bool) {};
    editor.Grava();
    EXPECT_EQ(nomeGravado(), "BANCO TROCADO");
    EXPECT_FALSE(bancos.query.UpdatesPending());
}

TEST_F(DetailGrid5, ExcluiRegistroDeletesOnlyOnYes) {
    struct Caso {
        bool pergunta;
        int retorno;
        fw::Button resposta;
        bool exclui;
    };
    // With no question, only a return value of 6 deletes, and 7 and 2 do not; with the question, a
    // No answer stops a 6. The deleting case comes last because the earlier ones need bank 748
    // present.
    const Caso casos[] = {{false, 7, fw::Button::None, false},
                          {false, 2, fw::Button::None, false},
                          {true, 6, fw::Button::No, false},
                          {false, 6, fw::Button::None, true}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.retorno);
        ui.clear();
        if (caso.pergunta)
            ui.answer(caso.resposta);
        // Relocates to bank 748 each time so every call acts on the same row; afterwards nothing
        // may stay pending and no transaction may stay open.
        bancos.query.Locate("codigo_banco", {fx::kBanco748});
        editor.ExcluiRegistro(&bancos.query, caso.pergunta, caso.retorno);
        EXPECT_EQ(ui.messageTexts(),
                  caso.pergunta ? QStringList{"Deseja excluir registro?"} : QStringList());
        EXPECT_EQ(erp.count("tavro_fin__banco", "codigo_banco = 748"), caso.exclui ? 0 : 1);
        EXPECT_FALSE(bancos.query.UpdatesPending());
        EXPECT_FALSE(erp.database().InTransaction());
    }
}
