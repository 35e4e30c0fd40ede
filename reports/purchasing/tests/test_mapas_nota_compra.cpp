// The purchase-invoice maps: which invoices and items each lists for its
// filters, and the values and totals it prints, against figures the test
// computes from its own rows.
#include "frames/dialogos.h"
#include "reports/purchasing/notas_compra.h"
#include "reports/purchasing/telas_reports_purchasing.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_fornecedor.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_natureza_operacao.h"
#include "reports/purchasing/urel_nota_fiscal_compra_por_centro_custo.h"
#include "reports/purchasing/urel_nota_fiscal_compra_por_materia_prima.h"
#include "reports/purchasing/tests/compras_teste.h"
#include "frames/formularios.h"
#include "tests/support/consulta_roteirizada.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>

using comprasteste::reais;
using relatoriosteste::coluna;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

// The lower bound is the typed code as it stands, and the upper bound fills the blank groups with
// nines: "01.  .   " ends at "01.99.999" and "01.02.   " at "01.02.999". Once the third group has
// a single character, nothing is filled and both bounds are equal.
TEST(RegrasNotasCompra, NineCharacterStructureRange)
{
    const struct {
        const char* digitado;
        const char* de;
        const char* ate;
    } casos[] = {
        {"01.  .   ", "01.  .   ", "01.99.999"},  // first group: its whole branch
        {"01.02.   ", "01.02.   ", "01.02.999"},  // two groups
        {"01.02.003", "01.02.003", "01.02.003"},  // a full code: itself
        {"01.02.0  ", "01.02.0  ", "01.02.0  "},  // the third group begun: itself
        {"01", "01.  .   ", "01.99.999"},         // a short text completed from the mask
    };
    for (const auto& c : casos) {
        const auto [de, ate] = FaixaEstruturaNoveCaracteres(QString::fromLatin1(c.digitado));
        EXPECT_EQ(de, QString::fromLatin1(c.de)) << c.digitado;
        EXPECT_EQ(ate, QString::fromLatin1(c.ate)) << c.digitado;
    }
    // The branch covers the twelve-character codes below the typed group.
    const auto [de, ate] = FaixaEstruturaNoveCaracteres(QStringLiteral("01.  .   "));
    EXPECT_TRUE(QStringLiteral("01.02.03.004") > de && QStringLiteral("01.02.03.004") < ate);
    EXPECT_TRUE(QStringLiteral("02.01.  .   ") > ate);
}

// The kind of invoice picks the text printed in place of an item. Only "Serviço" uses the
// description handed in; the freight, energy and telephone kinds have fixed captions, and other
// kinds give an empty text, which marks an invoice listed by its items.
TEST(RegrasNotasCompra, InvoicesWithoutGoodsAndPaymentDays)
{
    const struct {
        const char* tipo;
        const char* descricao;
    } casos[] = {{"Conhecimento Frete", "CONHECIMENTO DE FRETE"},
                 {"Serviço", "MANUTENÇÃO DO TEAR"},
                 {"Energia Elétrica", "ENERGIA ELÉTRICA"},
                 {"Telefone", "TELEFONE"},
                 {"Compra", ""},
                 {"", ""}};
    // The same service description goes in for each kind, so a fixed caption coming back shows
    // that the argument was ignored for that kind.
    for (const auto& c : casos)
        EXPECT_EQ(DescricaoNotaCompraSemMercadoria(QString::fromUtf8(c.tipo), QStringLiteral("MANUTENÇÃO DO TEAR")),
                  QString::fromUtf8(c.descricao))
            << c.tipo;
    EXPECT_EQ(JuntarDiasPagamento({30, 60, 90}), "30/60/90");
    // A single due date of zero days must still print "0"; only an empty list gives an empty text.
    EXPECT_EQ(JuntarDiasPagamento({0}), "0");
    EXPECT_EQ(JuntarDiasPagamento({}), "");
}

namespace mapas_nota_compra_teste {

// One ENTRADA row. The defaults at the end let a row state just what its case needs: {2, "Compra",
// "9999", date, 50, 0, 6, 2} names supplier 2 and stays launched, in segmentation 1.
struct NotaMapa {
    int numero;
    const char* tipo;
    const char* natureza;
    QDate data;
    double total, ipi, icms;
    int fornecedor = 1;
    const char* status = "Lançada";
    int segmentacao = 1;
};

// One IT_ENTRADA row. The cost centre comes before the apportioned charges, so a row that gives
// charges must pass a centre first, or 0 for none.
struct ItemNotaMapa {
    int numero, seq, material;
    const char* natureza;
    double quantidade, total, ipi, icms;
    int centroCusto = 0;
    double substituicao = 0, frete = 0, despesa = 0, desconto = 0;
};

// Each test writes its rows with nota, item and vencimento, opens a report form, sets its filters
// and then reads either the query's columns or the texts of a generated layout. Expected totals
// are worked out from the test's own rows, so a change to a row must be followed through to the
// figures checked further down.
class MapasNotaCompra : public comprasteste::RelatorioCompras {
protected:
    void SetUp() override
    {
        RelatorioCompras::SetUp();
        RegistrarTelasReportsPurchasing();
        permitir(QStringLiteral("frmrel_mapa_nota_fiscal_compra"), 39111);
        permitir(QStringLiteral("frmrel_mapa_nota_fiscal_compra_por_fornecedor"), 39112);
        permitir(QStringLiteral("frmrel_mapa_nota_fiscal_compra_por_natureza_operacao"), 39113);
        permitir(QStringLiteral("frmrel_nota_fiscal_compra_por_materia_prima"), 39114);
        permitir(QStringLiteral("frmrel_nota_fiscal_compra_por_centro_custo"), 39115);
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    // Company 0 stands for the current one. The printed invoice number is 1000 plus the entry
    // number, so entry 3 appears as 1003. Only odd entries get an account, which leaves the even
    // ones to exercise a null account.
    void nota(const NotaMapa& n, int empresa = 0)
    {
        // Issue and receipt share one moment in the afternoon. A period filter that ended at
        // midnight of its last day would lose these rows.
        const QDateTime quando(n.data, QTime(15, 40));
        inserir(QStringLiteral("ENTRADA"),
                {{"EMPRESA", empresa ? empresa : EmpresaAtual}, {"NUMERO", n.numero}, {"NOTA", 1000 + n.numero},
                 {"EMISSAO", quando}, {"RECEBIMENTO", quando}, {"FORNECEDOR", n.fornecedor},
                 {"NATUREZA", QString::fromLatin1(n.natureza)}, {"TOTAL", n.total}, {"VALOR_IPI", n.ipi},
                 {"VALOR_ICMS", n.icms}, {"STATUS", QString::fromUtf8(n.status)},
                 {"TIPO_NOTA_FISCAL", QString::fromUtf8(n.tipo)}, {"SEGMENTACAO", n.segmentacao},
                 {"DESCRICAO_SERVICO", QStringLiteral("MANUTENÇÃO DO TEAR")},
                 {"OBSERVACAO", QStringLiteral("OBS NOTA %1").arg(n.numero)},
                 {"PLANO_CONTAS", n.numero % 2 ? QVariant(QStringLiteral("30.10.00.00.001")) : QVariant()}});
    }
    // The unit value is derived as total over quantity, so an item needs a quantity other than
    // zero: 60 over 5 stores 12. A cost centre of 0 is written as null, not as centre zero.
    void item(const ItemNotaMapa& i, int empresa = 0)
    {
        inserir(QStringLiteral("IT_ENTRADA"),
                {{"EMPRESA", empresa ? empresa : EmpresaAtual}, {"NUMERO", i.numero}, {"SEQ", i.seq},
                 {"MATERIA_PRIMA", i.material}, {"DESCRICAO", QStringLiteral("ITEM %1").arg(i.material)},
                 {"UNIDADE", QStringLiteral("KG")}, {"QUANTIDADE", i.quantidade},
                 {"VALOR", i.total / i.quantidade}, {"TOTAL", i.total}, {"VALOR_IPI", i.ipi}, {"VALOR_ICMS", i.icms},
                 {"IPI", 5.0}, {"NATUREZA_OPERACAO", QString::fromLatin1(i.natureza)},
                 {"VALOR_SUBSTITUICAO", i.substituicao}, {"VALOR_FRETE_RATEADO", i.frete},
                 {"VALOR_DESPESA_RATEADO", i.despesa}, {"VALOR_DESCONTO_RATEADO", i.desconto},
                 {"NUMERO_PEDIDO", QString::number(i.numero * 10)},
                 {"CENTRO_CUSTO", i.centroCusto ? QVariant(i.centroCusto) : QVariant()}});
    }
    // Writes one due date, for the current company only. The amount is the same on each row
    // because the tests look only at the days and their order.
    void vencimento(int numero, int seq, int dias)
    {
        inserir(QStringLiteral("IT_ENTRADA_VENCIMENTO"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero},
                                                          {"SEQ", seq}, {"DIAS", dias}, {"VALOR", 10.0}});
    }
    static bool contem(const QStringList& t, const QString& s) { return t.contains(s); }
    // A numeric column of the rows just read, as the layouts print it.
    QStringList valores(TRelatorioBase& r, const QString& campo)
    {
        QStringList v;
        // Walks the rows already loaded in the report's query and runs nothing itself, so a coluna
        // call with the wanted filters must come first. The cursor is left past the last row.
        for (r.query1->first(); !r.query1->eof(); r.query1->next())
            v << reais(r.query1->field(campo).asDouble());
        return v;
    }
};

} // namespace mapas_nota_compra_teste

using mapas_nota_compra_teste::ItemNotaMapa;
using mapas_nota_compra_teste::MapasNotaCompra;
using mapas_nota_compra_teste::NotaMapa;

// By body or by item natures: the value under "Compras" or "Outras" by the
// nature's billing flag, IPI and ICMS beside it, and the totals of each.
TEST_P(MapasNotaCompra, InvoicesMapSplitsPurchasesAndOtherEntries)
{
    fornecedor(1, QStringLiteral("FIACAO NORTE"));
    fornecedor(2, QStringLiteral("ALGODOEIRA SUL"));
    // The second argument is the billing flag: "2" sends an invoice of nature 1101 to "Compras"
    // and passes the billing filter used further down, while "1" sends 1949 to "Outras".
    natureza(QStringLiteral("1101"), QStringLiteral("2"));
    natureza(QStringLiteral("1949"), QStringLiteral("1"));
    const int outra = EmpresaAtual + 1;
    natureza(QStringLiteral("1101"), QStringLiteral("2"), outra);
    // The body values give 110.5 + 33.33 = 143.83 for purchases and 50 + 20 = 70 for other
    // entries. Invoice 2, whose nature has no register row, must still be listed and counts among
    // the others.
    const NotaMapa notas[] = {
        {1, "Compra", "1101", QDate(2024, 3, 2), 110.5, 5.5, 12},   // items of two natures
        {2, "Compra", "9999", QDate(2024, 3, 5), 50, 0, 6, 2},      // nature not registered
        {3, "Compra", "1949", QDate(2024, 3, 9), 20, 1, 2, 1, "Pendente", 2},
        {4, "Compra", "1101", QDate(2024, 3, 12), 33.33, 0, 0},     // no items
    };
    for (const NotaMapa& n : notas)
        nota(n);
    // Entry 9 exists only in the next company, so its presence or absence shows whether the
    // company filter is at work.
    nota({9, "Compra", "1101", QDate(2024, 3, 3), 70, 0, 0}, outra);
    const ItemNotaMapa itens[] = {
        {1, 1, 10, "1101", 2, 60, 3, 7, 0, 1, 2, 0.5, 1},  // 60 + 3 + 1 + 2 + 0.5 - 1
        {1, 2, 11, "1101", 1, 10, 0.5, 1},
        {1, 3, 12, "1949", 4, 35, 2, 4},
        {2, 1, 10, "1949", 1, 50, 0, 6},
        {3, 1, 10, "1949", 1, 19, 1, 2},
    };
    for (const ItemNotaMapa& i : itens)
        item(i);

    ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_compra r;
    r.show();
    EXPECT_TRUE(r.cbcfop_corpo->isChecked());
    EXPECT_FALSE(r.edtempresa->edit->isVisibleTo(&r));
    // No filter: every invoice of every company, pending ones too.
    EXPECT_FALSE(r.ConsultaAtual().texto().contains(QLatin1String("WHERE")));
    const QStringList todas = coluna(r, QStringLiteral("NUMERO"));
    // The expected count is read from the table itself, across companies, so it holds whatever
    // other rows the database carries.
    EXPECT_EQ(QString::number(todas.size()), ler(QStringLiteral("SELECT COUNT(*) FROM ENTRADA"), {}));
    EXPECT_TRUE(todas.contains(QStringLiteral("9")));

    // Only this company from here on; the test's own sums of the body values.
    r.cbempresa->setChecked(true);
    r.edtempresa->buscar(EmpresaAtual);
    double compras = 0, outras = 0, ipi = 0, icms = 0;
    for (const NotaMapa& n : notas) {
        (QString::fromLatin1(n.natureza) == "1101" ? compras : outras) += n.total;
        ipi += n.ipi;
        icms += n.icms;
    }
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), (QStringList{"1", "2", "3", "4"}));
    QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    const qsizetype total = t.indexOf(QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>"));
    // indexOf gives -1 when the label is missing, and mid would then start at the first text of
    // the report. Stopping here keeps the comparison below on the four values that follow the
    // label.
    ASSERT_GE(total, 0);
    EXPECT_EQ(t.mid(total + 1, 4), (QStringList{reais(compras), reais(outras), reais(ipi), reais(icms)}));
    EXPECT_TRUE(contem(t, QStringLiteral("2 - ALGODOEIRA SUL")));
    EXPECT_TRUE(std::any_of(t.cbegin(), t.cend(), [](const QString& s) { return s.contains(QLatin1String("Empresa ==>")); }));

    // By item natures: invoice 1 on two lines, the items' values with their
    // charges; invoice 4 without items on one line of zero.
    r.cbcfop_itens->setChecked(true);
    EXPECT_FALSE(r.cbcfop_corpo->isChecked());
    // The sums are cleared because the items give other figures than the bodies: purchases become
    // 65.5 + 10.5 = 76, and other entries 37 + 50 + 20 = 107.
    compras = outras = ipi = icms = 0;
    for (const ItemNotaMapa& i : itens) {
        // IPI, substitution, freight and expenses add to the item's value and the discount takes
        // from it. ICMS is only totalled in its own column and never added to the value.
        const double valor = i.total + i.ipi + i.substituicao + i.frete + i.despesa - i.desconto;
        (QString::fromLatin1(i.natureza) == "1101" ? compras : outras) += valor;
        ipi += i.ipi;
        icms += i.icms;
    }
    // Invoice 2 now shows 1949, the nature of its item, instead of the 9999 of its body. The two
    // 1101 items of invoice 1 are merged into one line, and invoice 4 closes the list with an
    // empty nature.
    EXPECT_EQ(coluna(r, QStringLiteral("E_NATUREZA")), (QStringList{"1101", "1949", "1949", "1949", ""}));
    EXPECT_EQ(valores(r, QStringLiteral("E_TOTAL")).first(), reais(60 + 3 + 1 + 2 + 0.5 - 1 + 10 + 0.5));
    t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    const qsizetype totalItens = t.indexOf(QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>"));
    ASSERT_GE(totalItens, 0);
    EXPECT_EQ(t.mid(totalItens + 1, 4), (QStringList{reais(compras), reais(outras), reais(ipi), reais(icms)}));
    // Unticking the only ticked box of the pair ticks the other.
    r.cbcfop_itens->setChecked(false);
    EXPECT_TRUE(r.cbcfop_corpo->isChecked());

    // Billing natures only, by the body; supplier-name order.
    r.cbgera_faturamento->setChecked(true);
    // The two order boxes exclude each other, but unlike the nature pair they may both be off,
    // which is the state tested a few lines below.
    r.cbordem_fornecedor->setChecked(true);
    EXPECT_FALSE(r.cbordem_recebimento->isChecked());
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), (QStringList{"1", "4"}));
    // Segmentation bound as a number; both orders unticked: by entry number.
    r.cbgera_faturamento->setChecked(false);
    r.cbordem_fornecedor->setChecked(false);
    r.cbsegmentacao->setChecked(true);
    r.edtsegmentacao->setText(QStringLiteral("1"));
    // Invoice 3 drops out because it is the one in segmentation 2; the pending status plays no
    // part in this report.
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), (QStringList{"1", "2", "4"}));
    const SqlRelatorio sql = r.ConsultaAtual();
    EXPECT_TRUE(sql.texto().contains(QLatin1String("ORDER BY E.NUMERO, E.RECEBIMENTO")));
    // A quoted '1' in the statement would mean the typed text had been pasted into the SQL instead
    // of being passed as a parameter.
    EXPECT_FALSE(sql.texto().contains(QLatin1String("'1'")));
}

// The checks of the ticked filters, in their order, each stopping the run.
TEST_P(MapasNotaCompra, InvoicesMapRefusesTickedFiltersLeftEmpty)
{
    ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_compra r;
    r.show();
    // Each case ticks a box, expects its message and only then fills the field, so the boxes pile
    // up and the next refusal can come only from the next filter. A null message marks a box that
    // fills itself on ticking and refuses nothing.
    const struct {
        QCheckBox* caixa;
        std::function<void()> preencher;
        const char* mensagem;
    } casos[] = {
        {r.cbempresa, [&] { r.edtempresa->buscar(EmpresaAtual); },
         "Empresa não Informado. Preencha o Campo para Continuar..."},
        {r.cbemissao, [] {}, nullptr},
        {r.cbrecebimento, [] {}, nullptr},
        {r.cbsegmentacao, [&] { r.edtsegmentacao->setText(QStringLiteral("3")); },
         "Segmentação não Informada. Preencha o Campo para Continuar..."},
        {r.cbtransportadora, [] {}, "Transportadora não Informado. Preencha o Campo para Continuar..."},
    };
    for (const auto& c : casos) {
        c.caixa->setChecked(true);
        if (!c.mensagem)
            continue;
        // The answer has to be queued before the run, because the message box opens inside the
        // coluna call.
        d.answerOk();
        // "<recusado>" is what coluna returns when the form's own checks stop the run, as opposed
        // to "<nada>" for a run that found no rows.
        EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), QStringList{"<recusado>"});
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        c.preencher();
    }
    // The dates were filled with the current month on ticking; a bad one is refused.
    EXPECT_EQ(r.emissao.inicial->texto(), "01/03/2024");
    // The thirty-first of February has the right shape but is no calendar date. The carrier is
    // still ticked and empty at this point, so getting the date message also shows that the dates
    // are checked before the carrier.
    r.emissao.final->edit->setText(QStringLiteral("31/02/2024"));
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Data de emissão final não informada ou inválida. Verifique...");
    // The company is checked before the dates; the segmentation box puts the cursor on its field.
    r.edtempresa->limpar();
    d.answerOk();
    // The button is pressed here, rather than the rows being read, because the check is also about
    // where the cursor lands after the refusal.
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), "Empresa não Informado. Preencha o Campo para Continuar...");
    EXPECT_EQ(r.focusWidget(), r.edtempresa->edit);
    // The box is still ticked from the loop above, and setChecked does nothing when the state is
    // unchanged. It has to be cleared first for the ticking to move the cursor.
    r.cbsegmentacao->setChecked(false);
    r.cbsegmentacao->setChecked(true);
    EXPECT_EQ(r.focusWidget(), r.edtsegmentacao);
}

// One supplier's launched invoices: an invoice without goods prints one line
// with its total whatever item rows it carries; the quantity sum counts it once.
TEST_P(MapasNotaCompra, BySupplierPrintsInvoicesWithoutGoodsOnce)
{
    fornecedor(1, QStringLiteral("FIACAO NORTE"));
    fornecedor(2, QStringLiteral("OUTRO"));
    // Invoices 1 to 3 belong to the supplier and the period; 4, 5 and 6 each break one condition
    // only, so any of them appearing in the list points to the filter that failed.
    nota({1, "Conhecimento Frete", "1352", QDate(2024, 3, 4), 80, 0, 0});             // no items
    nota({2, "Serviço", "1933", QDate(2024, 3, 6), 300, 0, 0});                       // three item rows
    nota({3, "Compra", "1101", QDate(2024, 3, 8), 70, 0, 0});                         // two items
    nota({4, "Compra", "1101", QDate(2024, 3, 9), 99, 0, 0, 1, "Pendente"});         // not launched
    nota({5, "Compra", "1101", QDate(2024, 3, 9), 15, 0, 0, 2});                      // another supplier
    nota({6, "Telefone", "1303", QDate(2024, 4, 1), 45, 0, 0});                       // after the period
    // Three items of quantity 1 and value 100 match the invoice's total of 300. A report that
    // listed the items would print three lines and count 3 in the quantity sum where 1 is
    // expected.
    for (int s = 1; s <= 3; ++s)
        item({2, s, 20 + s, "1933", 1, 100, 0, 0});
    item({3, 1, 10, "1101", 2.5, 50, 0, 0});
    item({3, 2, 11, "1101", 4, 20, 0, 0});
    item({4, 1, 10, "1101", 9, 99, 0, 0});
    item({5, 1, 10, "1101", 1, 15, 0, 0});

    ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor r;
    r.show();
    EXPECT_EQ(r.periodo.inicial->texto(), "01/03/2024");
    EXPECT_EQ(r.periodo.final->texto(), "31/03/2024");
    r.edtfornecedor->buscar(1);
    // Newest first.
    EXPECT_EQ(coluna(r, QStringLiteral("E_NOTA")), (QStringList{"1003", "1003", "1002", "1001"}));
    // The goods lines carry each item's total; the other two carry the total of the invoice body,
    // which is all that invoice 1 has.
    EXPECT_EQ(valores(r, QStringLiteral("I_TOTAL")), (QStringList{reais(50), reais(20), reais(300), reais(80)}));
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rlwindows")));
    EXPECT_TRUE(t.contains(QStringLiteral("CONHECIMENTO DE FRETE")));
    EXPECT_EQ(t.count(QStringLiteral("MANUTENÇÃO DO TEAR")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("ITEM 10")));
    const qsizetype total = t.indexOf(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    ASSERT_GE(total, 0);
    // The quantity is 2.5 + 4 for the goods plus 1 for each of the two invoices without goods, 8.5
    // in all; the value is 450.
    EXPECT_EQ(t.mid(total + 1, 2), (QStringList{reais(2.5 + 4 + 1 + 1), reais(50 + 20 + 300 + 80)}));
    EXPECT_TRUE(t.contains(QStringLiteral("Mapa das Notas Fiscais de Compra por Fornecedor de 01/03/2024 à 31/03/2024")));

    // Only pending invoices in the period: nothing; a date that is not one is refused.
    r.edtfornecedor->buscar(2);
    r.periodo.inicial->edit->setText(QStringLiteral("09/03/2024"));
    r.periodo.final->edit->setText(QStringLiteral("09/03/2024"));
    // Both ends of the period are the same day and the invoice is stamped 15:40, so finding it
    // shows that the final date covers its whole day.
    EXPECT_EQ(coluna(r, QStringLiteral("E_NOTA")), QStringList{"1005"});
    // An empty supplier is not refused in this report: the query runs and finds nothing, even
    // though invoice 5 lies within the period.
    r.edtfornecedor->limpar();
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("E_NOTA")), QStringList{"<nada>"});
    r.periodo.final->edit->setText(QStringLiteral("32/03/2024"));
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("E_NOTA")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Data Final não Informada ou Inválido. Verifique...");
}

// Grouped by the body's nature within a range compared as text, with the
// totals of each nature and of all.
TEST_P(MapasNotaCompra, ByNatureTotalsEachNatureWithinATextRange)
{
    fornecedor(1, QStringLiteral("FIACAO NORTE"));
    // As text these codes sort "1", "10.1", "2", "3", and the unregistered "1999" falls between
    // "10.1" and "2". A numeric range from 1 to 2 would have left out both 10.1 and 1999.
    natureza(QStringLiteral("1"), QStringLiteral("2"));
    natureza(QStringLiteral("10.1"), QStringLiteral("2"));
    natureza(QStringLiteral("2"), QStringLiteral("2"));
    natureza(QStringLiteral("3"), QStringLiteral("2"));
    // The code matches the account that nota gives to odd entries, so its description should be
    // printed beside them.
    inserir(QStringLiteral("PLANO_CONTAS"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", QStringLiteral("30.10.00.00.001")},
                                             {"DESCRICAO", QStringLiteral("COMPRAS DE FIOS")}});
    const NotaMapa notas[] = {
        {1, "Compra", "1", QDate(2024, 3, 2), 10.25, 0, 0},
        {2, "Compra", "10.1", QDate(2024, 3, 3), 20.5, 0, 0},
        {3, "Compra", "10.1", QDate(2024, 3, 4), 30, 0, 0, 1, "Pendente", 2},
        {4, "Compra", "1999", QDate(2024, 3, 5), 40, 0, 0},   // not registered
        {5, "Compra", "3", QDate(2024, 3, 6), 50, 0, 0},      // past the range
        {6, "Compra", "2", QDate(2024, 3, 7), 60, 0, 0},
    };
    for (const NotaMapa& n : notas)
        nota(n);
    ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao r;
    r.show();
    // The range opens on the first and last registered natures, which would take in all the
    // invoices. Lowering the end to "2" is what leaves invoice 5 out.
    EXPECT_EQ(r.natureza.inicial->texto(), "1");
    EXPECT_EQ(r.natureza.final->texto(), "3");
    // Segmentation 0 means no restriction: the list below holds invoice 3 of segmentation 2 next
    // to those of segmentation 1.
    EXPECT_EQ(r.edtsegmentacao->text(), "0");
    r.natureza.final->buscarTexto(QStringLiteral("2"));
    EXPECT_EQ(coluna(r, QStringLiteral("E_NATUREZA")), (QStringList{"1", "10.1", "10.1", "1999", "2"}));
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    const QString porNatureza = QStringLiteral("T.O.T.A.L    N.A.T.U.R.E.Z.A  D.E  O.P.E.R.A.Ç.Ã.O...:");
    QStringList somas;
    // Each nature's footer repeats the same label with its sum as the next text, so the sums are
    // gathered in printing order. Nature 10.1 gives 20.5 + 30 = 50.5, its pending invoice
    // included.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == porNatureza)
            somas << t[i + 1];
    EXPECT_EQ(somas, (QStringList{reais(10.25), reais(50.5), reais(40), reais(60)}));
    const qsizetype geral = t.indexOf(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"));
    ASSERT_GE(geral, 0);
    EXPECT_EQ(t[geral + 1], reais(10.25 + 20.5 + 30 + 40 + 60));
    // A nature with no register row keeps its group, headed by the code and an empty description.
    EXPECT_TRUE(t.contains(QStringLiteral("1999 - ")));
    EXPECT_TRUE(t.contains(QStringLiteral("COMPRAS DE FIOS")));
    // The text twin prints the same totals.
    EXPECT_TRUE(textos(r.layoutRelatorio(QStringLiteral("qr_dos"))).contains(reais(10.25 + 20.5 + 30 + 40 + 60)));
    // Every column fits the text printer's line, the account's description whole.
    const auto documento = r.layoutRelatorio(QStringLiteral("qr_dos"))->relatorio.generate();
    // The text layout is measured in character columns, so a field's start plus its width must not
    // go past the line width. Only the first page is looked at.
    for (const auto& item : documento->pages.at(0).items)
        EXPECT_LE(item.x + item.w, documento->columns) << item.text.toStdString();

    r.edtsegmentacao->setText(QStringLiteral("2"));
    EXPECT_EQ(coluna(r, QStringLiteral("E_NUMERO")), QStringList{"3"});
    r.natureza.inicial->limpar();
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("E_NUMERO")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Natureza de Operação Inicial não informado. Verifique...");
}

// By material: the invoices of each material with the payment days read at
// once, the material's totals and the general ones; filters by structure.
TEST_P(MapasNotaCompra, ByMaterialWithPaymentDaysAndStructureFilter)
{
    fornecedor(1, QStringLiteral("FIACAO NORTE"));
    // The same branch is registered in both lengths, twelve and nine characters. The filter
    // further down types the nine-character one.
    estrutura(QStringLiteral("01.  .  .   "), QStringLiteral("FIOS"));
    estrutura(QStringLiteral("01.  .   "), QStringLiteral("FIOS (NOVE)"));
    material(10, QStringLiteral("FIO 30/1"), QStringLiteral("01.02.03.004"));
    material(11, QStringLiteral("TECIDO"), QStringLiteral("02.01.01.001"));
    // The bodies carry zero totals, so the values this report prints can only come from the items.
    nota({1, "Compra", "1101", QDate(2024, 3, 2), 0, 0, 0});
    nota({2, "Compra", "1101", QDate(2024, 3, 9), 0, 0, 0});
    nota({3, "Compra", "1101", QDate(2024, 3, 1), 0, 0, 0});   // no items
    item({1, 1, 10, "1101", 2, 20, 0, 0});
    item({1, 2, 11, "1102", 3, 9, 0, 0});
    item({2, 1, 10, "1101", 5, 60, 0, 0});
    item({2, 2, 99, "1101", 1, 7, 0, 0});                       // no PRODUTO row
    for (const auto& [seq, dias] : {std::pair{1, 30}, std::pair{2, 60}, std::pair{3, 90}})
        vencimento(1, seq, dias);
    // Invoice 3 has a due date but no items. It is there to show that payment days are loaded only
    // for the invoices in the list.
    vencimento(3, 1, 15);

    ScriptedDialogs d;
    Tfrmrel_nota_fiscal_compra_por_materia_prima r;
    r.show();
    EXPECT_EQ(coluna(r, QStringLiteral("I_MATERIA_PRIMA")), (QStringList{"10", "10", "11", "99"}));
    // Materials go in ascending order and, within one material, the latest invoice comes first:
    // invoice 2 of the ninth before invoice 1 of the second.
    EXPECT_EQ(coluna(r, QStringLiteral("E_NUMERO")), (QStringList{"2", "1", "1", "2"}));
    EXPECT_EQ(r.diasPagamento().value(1), "30/60/90");
    // Invoice 2 is listed but has no due dates, and gets no entry at all rather than an empty
    // text.
    EXPECT_FALSE(r.diasPagamento().contains(2));
    EXPECT_FALSE(r.diasPagamento().contains(3));  // not listed: no items
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr")));
    // Invoice 1 is printed under materials 10 and 11, and its payment days go with it both times.
    EXPECT_EQ(t.count(QStringLiteral("30/60/90")), 2);
    const qsizetype fio = t.indexOf(QStringLiteral("FIO 30/1 ==>"));
    ASSERT_GE(fio, 0);
    // The three figures are the sums of quantity, unit value and total. For material 10 these are
    // 2 + 5 = 7, then 20/2 + 60/5 = 22, then 20 + 60 = 80; the middle one adds unit values and is
    // not an average.
    EXPECT_EQ(t.mid(fio + 1, 3), (QStringList{reais(7), reais(10 + 12), reais(80)}));
    EXPECT_TRUE(t.contains(QStringLiteral(" ==>")));  // the material with no register row
    const qsizetype geral = t.indexOf(QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>"));
    ASSERT_GE(geral, 0);
    // The general line adds the other materials: quantities 2 + 3 + 5 + 1 = 11, unit values 10 + 3
    // + 12 + 7 = 32 and totals 20 + 9 + 60 + 7 = 96.
    EXPECT_EQ(t.mid(geral + 1, 3), (QStringList{reais(11), reais(10 + 12 + 3 + 7), reais(96)}));

    // The first group typed: its whole branch, the nine-character code registered.
    r.cbestrutura->setChecked(true);
    // The range runs to "01.99.999", which takes in material 10 at 01.02.03.004. Material 11 lies
    // under 02, and material 99 has no register row to give it a structure.
    r.edtestrutura->buscarTexto(QStringLiteral("01.  .   "));
    EXPECT_EQ(coluna(r, QStringLiteral("I_MATERIA_PRIMA")), (QStringList{"10", "10"}));
    // A structure not registered is refused.
    r.edtestrutura->edit->setText(QStringLiteral("05.  .   "));
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("I_MATERIA_PRIMA")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Estrutura da Materia Prima não Informado. Preencha o Campo para Continuar...");
    r.cbestrutura->setChecked(false);
    r.cbnatureza->setChecked(true);
    natureza(QStringLiteral("1102"), QStringLiteral("2"));
    // The filter looks at the item's nature, not the body's: invoice 1 is 1101 as a whole, and
    // only its second item, of material 11, is 1102.
    r.edtnatureza->buscarTexto(QStringLiteral("1102"));
    EXPECT_EQ(coluna(r, QStringLiteral("I_MATERIA_PRIMA")), QStringList{"11"});
    // Nothing received in the period: told in a plain box.
    r.cbrecebimento->setChecked(true);
    relatoriosteste::mesSemMovimento(r.periodo);
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("I_MATERIA_PRIMA")), QStringList{"<nada>"});
    relatoriosteste::conferirSemDadosEmCaixaSimples(d);
}

// An invoice with items of two cost centres: under each centre with that
// centre's items in the cost-centre layout, once with all in the others.
TEST_P(MapasNotaCompra, ByCostCentreListsAnInvoiceUnderEachCentre)
{
    fornecedor(1, QStringLiteral("FIACAO NORTE"));
    fornecedor(2, QStringLiteral("ALGODOEIRA SUL"));
    for (const auto& [codigo, descricao] : {std::pair{5, "TECELAGEM"}, std::pair{7, "TINTURARIA"}})
        inserir(QStringLiteral("CENTRO_CUSTO"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", codigo}, {"DESCRICAO", QString::fromLatin1(descricao)}});
    material(10, QStringLiteral("FIO"), QVariant());
    nota({1, "Compra", "1101", QDate(2024, 3, 2), 0, 0, 0});
    nota({2, "Compra", "1101", QDate(2024, 3, 3), 0, 0, 0, 2});
    // Invoice 1 is split over two centres, 1 + 4 units worth 50 in centre 5 and 2 units worth 20
    // in centre 7. Invoice 2 lies wholly in centre 7, so the ungrouped and grouped sums differ for
    // invoice 1 only.
    item({1, 1, 10, "1101", 1, 10, 0, 0, 5});
    item({1, 2, 10, "1101", 2, 20, 0, 0, 7});
    item({1, 3, 10, "1101", 4, 40, 0, 0, 5});
    item({2, 1, 10, "1101", 8, 80, 0, 0, 7});

    ScriptedDialogs d;
    Tfrmrel_nota_fiscal_compra_por_centro_custo r;
    r.show();
    EXPECT_TRUE(r.cbnenhum->isChecked());
    const auto somasNotas = [](const QStringList& t) {
        // Each invoice's footer: its remark, then its sums.
        QStringList s;
        // Relies on the remark written by nota and on the layout printing quantity and value right
        // after it. Each footer becomes one text, such as the remark of invoice 1 followed by 7
        // and 70, so a wrong split shows up whole in the failure.
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i].startsWith(QLatin1String("OBS NOTA ")))
                s << t[i] + QLatin1Char('|') + t[i + 1] + QLatin1Char('|') + t[i + 2];
        return s;
    };
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), (QStringList{"1", "1", "1", "2"}));
    QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr")));
    EXPECT_EQ(somasNotas(t), (QStringList{"OBS NOTA 1|" + reais(7) + '|' + reais(70),
                                          "OBS NOTA 2|" + reais(8) + '|' + reais(80)}));
    // Only the beginning of these texts is compared, as the date, time and page number after the
    // labels vary.
    for (const char* rotulo : {"Data..: ", "Hora..: ", "Página..: "})
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [rotulo](const QString& x) { return x.startsWith(QString::fromUtf8(rotulo)); }))
            << rotulo;

    r.cbagrupar_centro_custo->setChecked(true);
    EXPECT_FALSE(r.cbnenhum->isChecked());
    EXPECT_EQ(coluna(r, QStringLiteral("CENTRO_CUSTO")), (QStringList{"5", "5", "7", "7"}));
    t = textos(r.layoutRelatorio(QStringLiteral("qr_centro_custo")));
    // Invoice 1 now has a footer under each centre, 5 units for 50 and 2 for 20, which together
    // make the 7 and 70 of the ungrouped layout.
    EXPECT_EQ(somasNotas(t), (QStringList{"OBS NOTA 1|" + reais(5) + '|' + reais(50),
                                          "OBS NOTA 1|" + reais(2) + '|' + reais(20),
                                          "OBS NOTA 2|" + reais(8) + '|' + reais(80)}));
    const qsizetype centro = t.indexOf(QStringLiteral("T.O.T.A.L.  C.E.N.T.R.O.  C.U.S.T.O. ==>"));
    ASSERT_GE(centro, 0);
    // indexOf stops at the first centre's total, which belongs to centre 5 and holds just the
    // items of invoice 1.
    EXPECT_EQ(t.mid(centro + 1, 2), (QStringList{reais(5), reais(50)}));

    // Ticking this box also ends the grouping by centre, as the whole invoice is back under a
    // single footer.
    r.cbagrupar_fornecedor->setChecked(true);
    // Suppliers are ordered by name, not code: ALGODOEIRA SUL, code 2, comes before FIACAO NORTE,
    // code 1.
    EXPECT_EQ(coluna(r, QStringLiteral("FORNECEDOR")), (QStringList{"2", "1", "1", "1"}));
    t = textos(r.layoutRelatorio(QStringLiteral("qr_fornecedor")));
    EXPECT_EQ(somasNotas(t), (QStringList{"OBS NOTA 2|" + reais(8) + '|' + reais(80),
                                          "OBS NOTA 1|" + reais(7) + '|' + reais(70)}));
    EXPECT_TRUE(t.contains(QStringLiteral("T.O.T.A.L.  F.O.R.N.E.C.E.D.O.R. ==>")));
    // Unticking the only ticked grouping goes back to none.
    r.cbagrupar_fornecedor->setChecked(false);
    EXPECT_TRUE(r.cbnenhum->isChecked());

    // The cost-centre filter keeps only that centre's items and sums.
    r.cbcentro_custo->setChecked(true);
    r.edtcentro_custo->buscar(7);
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), (QStringList{"1", "2"}));
    t = textos(r.layoutRelatorio(QStringLiteral("qr")));
    // Invoice 1 keeps its place but sums only its item of centre 7. The filter works on items, so
    // the footer does not show the full value of the invoice.
    EXPECT_EQ(somasNotas(t), (QStringList{"OBS NOTA 1|" + reais(2) + '|' + reais(20),
                                          "OBS NOTA 2|" + reais(8) + '|' + reais(80)}));
    r.edtcentro_custo->limpar();
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Centro de Custo não Informado. Preencha o Campo para Continuar...");

    // "Impressora" offers the printer dialog first; a cancel prints nothing.
    // The text-mode box is offered and changes nothing.
    r.edtcentro_custo->buscar(7);
    relatoriosteste::cancelarImpressora(d, [](QDialog& dialogo) {
        // A cast to a reference throws when the dialog is of another class, so a wrong dialog
        // fails the test here instead of being answered blindly.
        auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
        EXPECT_TRUE(destino.cbDOS->isEnabled());
        return relatoriosteste::destinoImpressora(true)(dialogo);
    });
    r.Imprimir();
    EXPECT_EQ(DestinoImpressao, 2);
    EXPECT_EQ(ImpressaoDos, 2);
    EXPECT_EQ(d.dialogsShown().size(), 2u);
    // Reading the layout's name through a null pointer would crash the run, hence ASSERT. A layout
    // is chosen even though the printing was cancelled.
    ASSERT_NE(r.LayoutEscolhido(), nullptr);
    EXPECT_EQ(r.LayoutEscolhido()->nome, QStringLiteral("qr"));
    // Cancelling goes back to the filters, with the form still open.
    EXPECT_TRUE(r.isVisible());
    // Nothing received in the period: told in a plain box.
    r.cbrecebimento->setChecked(true);
    relatoriosteste::mesSemMovimento(r.periodo);
    d.answerOk();
    EXPECT_EQ(coluna(r, QStringLiteral("NUMERO")), QStringList{"<nada>"});
    relatoriosteste::conferirSemDadosEmCaixaSimples(d);
}

TEST_P(MapasNotaCompra, InvoiceMapsHaveAnEmptyPageFooter)
{
    // Opened without a screen code, the footer prints nothing; the form
    // opener's stamp is all it would hold.
    Tfrmrel_mapa_nota_fiscal_compra mapa;
    Tfrmrel_nota_fiscal_compra_por_centro_custo porCentro;
    // The cost-centre form holds three layouts, one for each grouping, and each has a page footer
    // of its own to check.
    const std::pair<TRelatorioBase*, const char*> layouts[] = {
        {&mapa, "rl"}, {&porCentro, "qr"}, {&porCentro, "qr_fornecedor"}, {&porCentro, "qr_centro_custo"}};
    for (const auto& [tela, nome] : layouts) {
        SCOPED_TRACE(nome);
        report::Layout& l = tela->layoutRelatorio(QString::fromLatin1(nome))->relatorio.layout();
        EXPECT_TRUE(l.pageFooter.elements.empty());
        // The band keeps its height although it holds nothing, so the space at the foot of the
        // page stays reserved.
        EXPECT_GT(l.pageFooter.height, 0);
    }
}

TEST_P(MapasNotaCompra, CostCentreLookupOpensInCodeModeWithNoText)
{
    inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 5}, {"DESCRICAO", "TECELAGEM"}});
    inserir(QStringLiteral("CENTRO_CUSTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 7}, {"DESCRICAO", "TINTURARIA"}});
    // The scripted lookup is registered under a name of its own, so that the form can open it by
    // class name in place of the real search screen.
    RegistrarFormulario(QStringLiteral("Tfrmcons_centro_custo_roteirizada"), [] { return new ConsultaRoteirizada; });
    ScriptedDialogs d;
    Tfrmrel_nota_fiscal_compra_por_centro_custo r;
    r.show();
    // The real class is checked before it is swapped, since after the next line a wrong name could
    // no longer be noticed.
    EXPECT_EQ(r.edtcentro_custo->cadastro.classeConsulta, QStringLiteral("Tfrmcons_centro_custo"));
    r.edtcentro_custo->cadastro.classeConsulta = QStringLiteral("Tfrmcons_centro_custo_roteirizada");
    r.cbcentro_custo->setChecked(true);
    // The field already holds code 5 when the search opens, which gives meaning to the empty text
    // expected below: the current code is not passed on as a search text.
    r.edtcentro_custo->buscar(5);
    // The choice is a static member and has to be set before pesquisar, which runs the lookup
    // through to its answer.
    ConsultaRoteirizada::escolher = 7;
    r.edtcentro_custo->pesquisar();
    EXPECT_EQ(ConsultaRoteirizada::modoRecebido, QStringLiteral("c"));
    EXPECT_EQ(ConsultaRoteirizada::textoRecebido, QString());
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO"));
    EXPECT_EQ(ConsultaRoteirizada::indiceAlternativoRecebido, QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO"));
    // The picked code replaces the 5, and the name beside it is looked up again to match.
    EXPECT_EQ(r.edtcentro_custo->edit->text(), QStringLiteral("7"));
    EXPECT_EQ(r.edtcentro_custo->nome->text(), QStringLiteral("TINTURARIA"));
    // Static state outlives the test, so the choice is cleared to keep it from answering a lookup
    // in a later one.
    ConsultaRoteirizada::escolher = 0;
}

// The payment days of the invoices listed, whether numbered close together
// or far apart; invoices not listed are left out.
TEST_P(MapasNotaCompra, PaymentDaysOfTheInvoicesListedOnly)
{
    // Invoice 1's second due date is written first, so "30/60" has to come from the order of the
    // query and not from the order of insertion. Invoices 3 and 5000 lie between listed numbers
    // and must not be picked up with them.
    for (const auto& [numero, seq, dias] : {std::tuple{1, 2, 60}, std::tuple{1, 1, 30}, std::tuple{5000, 1, 45},
                                            std::tuple{9000, 1, 15}, std::tuple{3, 1, 10}})
        vencimento(numero, seq, dias);
    db::Transaction tr(banco);
    // The first case repeats invoice 1, which must neither double its days nor add an entry. In
    // the second, invoice 2 is listed without due dates and gets no key. An empty list must give
    // an empty map.
    const struct {
        QList<int> listadas;
        QMap<int, QString> esperado;
    } casos[] = {
        {{9000, 1, 1}, {{1, "30/60"}, {9000, "15"}}},   // far apart
        {{1, 2}, {{1, "30/60"}}},                         // close together, 3 not listed
        {{}, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DiasPagamentoNotasCompra(tr, EmpresaAtual, c.listadas), c.esperado) << c.listadas.size();
    tr.commit();
}

// Tests written with TEST_P run only once their suite is instantiated, so without this line none
// of the form tests above would run. The two RegrasNotasCompra tests are plain ones and do not
// depend on it.
KELMARIS_ON_BOTH_ENGINES(MapasNotaCompra);
