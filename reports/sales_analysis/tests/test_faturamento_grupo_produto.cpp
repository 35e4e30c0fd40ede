// Billing by representative, product group and subgroup over the invoice
// fixture: the lines at the ticked levels, the grand totals and the CSV
// file's bytes, all built here from the fixture rows.
#include "reports/sales_analysis/tests/faturamento_teste.h"
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor_grupo_subgrupo_produto.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <map>
#include <tuple>

using namespace faturamentoteste;

namespace {

// Checks the report by representative, group and subgroup against sums worked out in C++ from the
// fixture rows. Both database tests call preparar() first, because esperado() counts on the rows
// it changes. The report then runs, lidas() turns its query rows into a map with the same key, and
// compararSomas() sets the two side by side. The CSV test turns the same expected map into text
// and compares the file byte for byte.
class FaturamentoGrupoProduto : public RelatoriosFaturamento {
public:
    struct Soma {
        double quantidade = 0, volume = 0, ipi = 0, icms = 0, total = 0;
    };
    // Representative, group, subgroup, description, product.
    using Chave = std::tuple<int, int, int, QString, int>;

protected:
    // Billed sales of March of the current company, outgoing, in groups 1 and 2. Product 10 has a unit volume of
    // 2 and a ";" in its item description; the first item of invoice 1/1 has no tax substitution recorded.
    std::map<Chave, Soma> esperado(bool porRepresentante)
    {
        std::map<Chave, Soma> r;
        for (const Item& i : itens) {
            const Nota& n = notaDe(i);
            // A product without a group is left out because the report opens with the group range
            // 1 to 2 ticked, and code 0 lies outside it.
            if (i.outraEmpresa || !emMarco(n) || !faturada(n) || !operacional(n.natureza) ||
                QLatin1String(n.finalidade) != QLatin1String("Normal") || grupoDe(i.produto) == 0)
                continue;
            // This is the item whose tax substitution preparar() sets to NULL. It has to count as
            // 0 while the item's value and IPI still count.
            const bool semSt = i.serie == 1 && i.numero == 1 && i.seq == 1;
            const int sub = i.produto == 20 ? 1 : i.produto == 10 ? 1 : 2;
            // With porRepresentante false each sale goes under representative 0, so sales of one
            // product by two representatives add up in one entry. A new key starts from zeros.
            Soma& s = r[{porRepresentante ? n.representante : 0, grupoDe(i.produto), sub,
                         i.produto == 10 ? QStringLiteral("CAMISA;POLO") : QStringLiteral("ITEM %1").arg(i.produto),
                         i.produto}];
            s.quantidade += i.quantidade;
            s.volume += i.produto == 10 ? i.quantidade * 2 : 0;
            s.ipi += i.ipi;
            // A value of 100, tax substitution of 10 and IPI of 5 give 115, or 105 for the item
            // without recorded substitution.
            s.total += i.total + (semSt ? 0 : i.st) + i.ipi;
        }
        return r;
    }

    void preparar()
    {
        semear();
        executar(QStringLiteral("UPDATE PRODUTO SET VOLUME = 2 WHERE EMPRESA = :E AND CADASTRO = 10"), {{"E", EmpresaAtual}});
        executar(QStringLiteral("UPDATE IT_NOTA SET DESCRICAO = 'CAMISA;POLO' WHERE EMPRESA = :E AND PRODUTO = 10"),
                 {{"E", EmpresaAtual}});
        // A plain SQL addition with NULL yields NULL, so a report that did not allow for it would
        // lose this item's value and IPI from the total.
        executar(QStringLiteral("UPDATE IT_NOTA SET VALOR_SUBSTITUICAO_TRIBUTARIA = NULL WHERE EMPRESA = :E AND "
                                "SERIE = 1 AND NUMERO = 1 AND SEQ = 1"),
                 {{"E", EmpresaAtual}});
    }

    static std::map<Chave, Soma> lidas(TRelatorioBase& r)
    {
        std::map<Chave, Soma> l;
        // Rows are stored by assignment, not added: if the report split one key over two rows, the
        // later would replace the earlier and the comparison would fail.
        for (r.query1->first(); !r.query1->eof(); r.query1->next()) {
            const auto f = [&r](const char* c) { return r.query1->field(QString::fromLatin1(c)); };
            l[{f("REPRESENTANTE").asInt(), f("GRUPO").asInt(), f("SUBGRUPO").asInt(), f("DESCRICAO").asString(),
               f("PRODUTO").asInt()}] = {f("QUANTIDADE").asDouble(), f("VOLUME").asDouble(), f("VALOR_IPI").asDouble(),
                                         f("VALOR_ICMS").asDouble(), f("TOTAL").asDouble()};
        }
        return l;
    }
};

void compararSomas(const std::map<std::tuple<int, int, int, QString, int>, FaturamentoGrupoProduto::Soma>& lido,
                   const std::map<std::tuple<int, int, int, QString, int>, FaturamentoGrupoProduto::Soma>& esperado)
{
    // Equal sizes plus finding every expected key also prove that the report has no extra line. A
    // failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(lido.size(), esperado.size());
    for (const auto& [k, s] : esperado) {
        ASSERT_TRUE(lido.count(k)) << std::get<4>(k);
        EXPECT_DOUBLE_EQ(lido.at(k).quantidade, s.quantidade) << std::get<4>(k);
        EXPECT_DOUBLE_EQ(lido.at(k).volume, s.volume) << std::get<4>(k);
        EXPECT_DOUBLE_EQ(lido.at(k).ipi, s.ipi) << std::get<4>(k);
        EXPECT_DOUBLE_EQ(lido.at(k).total, s.total) << std::get<4>(k);
    }
}

} // namespace

TEST(NomeArquivoCsv, ExtensionBecomesLowerCaseCsv)
{
    // In the last case the only dot belongs to the folder. Cutting at the last dot of the whole
    // path would give /tmp/pasta.csv.
    const struct {
        const char* escolhido;
        const char* gravado;
    } casos[] = {{"/tmp/faturamento.txt", "/tmp/faturamento.csv"},
                 {"/tmp/faturamento.CSV", "/tmp/faturamento.csv"},
                 {"/tmp/faturamento", "/tmp/faturamento.csv"},
                 {"/tmp/faturamento.csv", "/tmp/faturamento.csv"},
                 {"/tmp/pasta.v1/faturamento", "/tmp/pasta.v1/faturamento.csv"}};
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoCsv(QString::fromLatin1(c.escolhido)), QString::fromLatin1(c.gravado)) << c.escolhido;
}

TEST_P(FaturamentoGrupoProduto, LinesAtTheTickedLevelsAndTheirTotals)
{
    preparar();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto r;
    r.show();
    EXPECT_TRUE(r.cbfiltrar_grupo->isChecked());
    EXPECT_EQ(r.grupos.inicial->valor(), 1);
    EXPECT_EQ(r.grupos.final->valor(), 2);
    const QStringList t = paginas(r, QStringLiteral("rl"));
    const auto esperadas = esperado(true);
    compararSomas(lidas(r), esperadas);
    Soma geral;
    for (const auto& [k, s] : esperadas) {
        geral.quantidade += s.quantidade;
        geral.volume += s.volume;
        geral.ipi += s.ipi;
        geral.total += s.total;
    }
    // The grand total is the last of the five texts after the label, hence position 4. value()
    // gives an empty string past the end, so a missing total fails the comparison instead of
    // crashing.
    const QStringList totais = apos(t, QStringLiteral("TOTAL GERAL ==>"), 5);
    EXPECT_EQ(totais.value(0), qtd(geral.quantidade));
    EXPECT_EQ(totais.value(1), qtd(geral.volume));
    EXPECT_EQ(totais.value(2), dinheiro(geral.ipi));
    EXPECT_EQ(totais.value(4), dinheiro(geral.total));
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL REPRESENTANTE ==>")));

    // Without the representative level a product sold by both representatives is one line.
    r.cbagrupar_representante->setChecked(false);
    const QStringList s = paginas(r, QStringLiteral("rl"));
    compararSomas(lidas(r), esperado(false));
    EXPECT_FALSE(s.contains(QStringLiteral("TOTAL REPRESENTANTE ==>")));

    // Ticking the product unticks group and subgroup; ticking the subgroup ticks the group back.
    r.cbfiltrar_produto->setChecked(true);
    EXPECT_FALSE(r.cbfiltrar_grupo->isChecked());
    r.cbfiltrar_subgrupo->setChecked(true);
    EXPECT_TRUE(r.cbfiltrar_grupo->isChecked());
    EXPECT_FALSE(r.cbfiltrar_produto->isChecked());
    // isVisibleTo() asks whether the field would show along with the form, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(r.grupos.final->edit->isVisibleTo(&r));
    // "Data" cannot be unticked.
    r.cbfiltrar_data->setChecked(false);
    EXPECT_TRUE(r.cbfiltrar_data->isChecked());
}

TEST_P(FaturamentoGrupoProduto, CsvFileBytes)
{
    preparar();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto r;
    r.show();
    QTemporaryDir dir;
    // The answer is queued ahead of the call because the message opens inside GerarArquivoCsv().
    d.answerOk(); // "Arquivo gerado com sucesso em:"
    const QString gravado = r.GerarArquivoCsv(dir.filePath(QStringLiteral("faturamento.txt")));
    EXPECT_EQ(gravado, dir.filePath(QStringLiteral("faturamento.csv")));
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Arquivo gerado com sucesso em:\r")));
    // Numeric order: representative, group, subgroup, then the item's description.
    const auto numero = [](double v, int casas) { return QString::number(v, 'f', casas).replace('.', ','); };
    QString texto = QStringLiteral("Produto;Descrição;UM;Quantidade;Volume;IPI;ICMS;Total;\r\n");
    // The map's own key order supplies that line order, so rearranging the fields of Chave would
    // break the comparison.
    for (const auto& [k, s] : esperado(true)) {
        const QString descricao = std::get<3>(k).contains(';') ? '"' + std::get<3>(k) + '"' : std::get<3>(k);
        texto += QString::number(std::get<4>(k)) + ';' + descricao + QStringLiteral(";UN;") + numero(s.quantidade, 3) +
                 ';' + numero(s.volume, 3) + ';' + numero(s.ipi, 2) + ';' + numero(s.icms, 2) + ';' +
                 numero(s.total, 2) + QStringLiteral(";\r\n");
    }
    QFile f(gravado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // In Latin-1 the accented letters of the header take one byte each; a file written as UTF-8
    // would not match.
    EXPECT_EQ(f.readAll(), texto.toLatin1());

    // A folder that does not exist: one message naming the file and the cause, nothing written.
    const QString semPasta = dir.filePath(QStringLiteral("nao_existe/faturamento.csv"));
    d.answerOk();
    // An empty result marks the failure, where a successful call returns the path written.
    EXPECT_EQ(r.GerarArquivoCsv(semPasta), QString());
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + semPasta + ": "))
        << d.lastText().toStdString();
    EXPECT_EQ(d.lastText().count(QStringLiteral("Não foi possível gravar")), 1);
}

KELMARIS_ON_BOTH_ENGINES(FaturamentoGrupoProduto);
