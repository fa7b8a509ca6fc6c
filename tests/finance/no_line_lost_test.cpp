// No bank line may disappear without a word: for every import, the committed lines'
// amounts by direction add up to the staged lines' amounts by direction, or the import is
// not ready to be committed and says why.
#include "tests/finance/import_harness.h"

#include "finance/statement_import.h"

#include <map>

using namespace Qt::StringLiterals;
using finance::StatementImport;

namespace importtest {
namespace {

struct Case {
    const char* name;
    const char* mappings; // extra rows of tavro_fin__historico_conciliacao_extrato (id, bank, text, forma, atualiza, credit, debit)
    std::vector<Detail> lines;
    const char* refusedWith; // the inconsistency kinds expected, in order, when not ready; nullptr when ready
};

Detail d(const char* date, unsigned long long cents, char direction, const char* description, const char* document)
{
    return detailOf(date, cents, direction, description, document);
}

const Case kCases[] = {
    {"mapped_lines_of_both_directions", "",
     {d("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"), d("01042026", 250, 'D', "TARIFA BANCARIA", "2"),
      d("02042026", 300, 'C', "PIX RECEBIDO ANA", "3"), d("02042026", 300, 'C', "PIX RECEBIDO ANA", "3")},
     nullptr},
    // The mapped history's kind runs the other way: the line is shown and refused.
    {"kind_of_the_opposite_direction", "",
     {d("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1"), d("01042026", 5000, 'C', "RESGATE APLICACAO", "2")},
     "E"},
    // The line's bank maps a prefix, another bank the whole text: the prefix is not used
    // and the line counts as unmapped.
    {"prefix_shadowed_by_another_banks_exact_text", "",
     {d("01042026", 900, 'D', "PAGAMENTO AGUA", "1")}, "HE"},
    // Two prefixes of the line's bank begin its description: the longest one is used, once.
    {"two_prefixes", "(60, 1, 'PAGAMENTO BOLETO', 1, NULL, NULL, 10)",
     {d("01042026", 1234, 'D', "PAGAMENTO BOLETO 55", "1"), d("01042026", 100, 'D', "PAGAMENTO LUZ", "2")},
     nullptr},
    // The same text mapped twice for the bank: one mapping, one line.
    {"duplicate_exact_mappings", "(61, 1, 'DEPOSITO EM DINHEIRO', 0, NULL, 20, NULL)",
     {d("01042026", 1000, 'C', "DEPOSITO EM DINHEIRO", "1")}, nullptr},
    // A mapping text holding LIKE's wildcards matches as the database's LIKE does.
    {"wildcards_in_a_prefix", "(62, 1, 'TED_RECEBIDA%BANCO', 1, NULL, 20, NULL)",
     {d("01042026", 700, 'C', "TED-RECEBIDA DO BANCO X", "1"), d("01042026", 800, 'C', "TEDXRECEBIDA BANCO", "2")},
     nullptr},
    // An exact text wins over a prefix of the same bank.
    {"exact_over_prefix", "",
     {d("01042026", 2000, 'C', "PIX RECEBIDO LOJA", "1"), d("01042026", 100, 'C', "PIX RECEBIDO", "2")}, nullptr},
};

class NoLineLost : public ::testing::TestWithParam<Case> {};

TEST_P(NoLineLost, CommittedAddsUpToStagedOrNotReady)
{
    const Case& c = GetParam();
    ErpFixture f;
    if (*c.mappings)
        f.sqlite(u"INSERT INTO tavro_fin__historico_conciliacao_extrato VALUES "_s + QString::fromUtf8(c.mappings));
    Files files;
    RecordingHost host;
    const QString file = files.write(u"e.ret"_s, cnabFile(Cnab::Febraban, c.lines));

    QString kinds;
    std::map<QString, QString> staged;
    finance::CommitOutcome outcome{};
    host.onReview = [&](StatementImport& i) {
        for (const QString& row : inconsistencyRows(f))
            kinds += row.section(u'|', 0, 0);
        for (const char* tipo : {"C", "D"})
            staged[QString::fromLatin1(tipo)] =
                f.sqliteValue(u"SELECT printf('%.2f', total(valor)) FROM temp.tavro_fin__temp_extrato_bancario WHERE tipo = '%1'"_s
                                  .arg(QString::fromLatin1(tipo))).toString();
        if (i.inconsistencyCount() == 0)
            outcome = i.commit();
    };
    StatementImport import(host);
    import.setChoice(choiceFor(file, 100, u"1"_s, 10));
    import.run(finance::ImportLayout::Febraban);

    if (c.refusedWith) {
        EXPECT_EQ(kinds, QString::fromLatin1(c.refusedWith));
        EXPECT_EQ(f.count(u"tavro_fin__extrato_bancario"_s, u"data_movimento >= '2026-04-01'"_s), 0);
        return;
    }
    ASSERT_TRUE(kinds.isEmpty()) << kinds.toStdString();
    ASSERT_EQ(outcome, finance::CommitOutcome::Committed) << host.texts().join(u'\n').toStdString();
    for (const auto& [tipo, amount] : staged) {
        const QString committed = f.sqliteValue(
            u"SELECT printf('%.2f', total(i.valor)) FROM tavro_fin__extrato_bancario_item i"
            " JOIN tavro_fin__extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario"
            " JOIN tavro_fin__especie_movimento k ON k.codigo_especie_movimento = i.codigo_especie_movimento"
            " WHERE e.data_movimento >= '2026-04-01' AND k.tipo = '%1'"_s.arg(tipo)).toString();
        EXPECT_EQ(committed, amount) << "direction " << tipo.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Imports, NoLineLost, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The longest prefix decides the history of the line.
TEST(NoLineLostDetail, LongestPrefixGivesTheHistory)
{
    ErpFixture f;
    f.sqlite(u"INSERT INTO tavro_fin__historico_conciliacao_extrato VALUES (60, 1, 'PAGAMENTO BOLETO', 1, NULL, NULL, 10)"_s);
    Files files;
    RecordingHost host;
    const QString file = files.write(u"e.ret"_s, cnabFile(Cnab::Febraban, {d("01042026", 1234, 'D', "PAGAMENTO BOLETO 55", "1")}));
    host.onReview = [&](StatementImport& i) { i.commit(); };
    StatementImport import(host);
    import.setChoice(choiceFor(file, 100, u"1"_s, 10));
    import.run(finance::ImportLayout::Febraban);
    EXPECT_EQ(f.sqliteValue(u"SELECT group_concat(codigo_historico_bancario) FROM tavro_fin__extrato_bancario_item i"
                            " JOIN tavro_fin__extrato_bancario e ON e.id_extrato_bancario = i.id_extrato_bancario"
                            " WHERE e.data_movimento = '2026-04-01 00:00:00'"_s).toString(),
              u"10"_s);
}

} // namespace
} // namespace importtest
