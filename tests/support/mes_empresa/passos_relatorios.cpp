/*
 * Runs eight report screens over one company's month and checks the totals they print against sums
 * taken by SQL from the rows behind them. For each report a method of `Conferencia` reads the
 * expected figures, opens the screen, sets its filters, has it prepared and picks the totals off
 * the generated pages by the caption they stand beside. The cash-flow forecast is the exception:
 * its figure comes from a field of the screen. Each pair is stored as formatted text in a
 * `RelatoriosMes`, whose `Divergencias` lists those that differ. A mismatch is only recorded,
 * while a report that cannot be run or read throws.
 */
#include "tests/support/mes_empresa/passos_relatorios.h"

#include "tests/support/mes_empresa/passos_mes.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/document.h"
#include "platform/report/format.h"
#include "platform/ui/dialogs.h"
#include "reports/management/urel_mapa_demonstrativo_fluxo_caixa.h"
#include "reports/management/urel_mapa_previsao_fluxo_caixa.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_fornecedor.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_por_cliente.h"
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_resumido.h"
#include "reports/stock_production/urel_mapa_estoque_produto_por_grupo_subgrupo.h"
#include "reports/titles/urel_mapa_contas_pagar_detalhado.h"
#include "reports/titles/urel_mapa_contas_receber_detalhado_por_cliente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <stdexcept>

namespace mes_empresa {
namespace relatorios_detalhe {

// Stands in for the figure on either side of the comparison. A report that answers "no data"
// agrees only when the row count is zero too; against a report that should have printed zeros it
// shows up as a difference.
const QString SemDados = QStringLiteral("sem dados");
// The masks set the precision of the check, since the figures are compared as text after
// formatting: two decimals here, three for `Quantidade`. A difference smaller than the last
// decimal can vanish in the rounding.
const QString Dinheiro = QStringLiteral(",0.00");
const QString Quantidade = QStringLiteral(",0.000");

// The exception leaves `ConferirRelatorios`, so the reports after this one are not run and the
// figures gathered so far are lost to the caller.
[[noreturn]] void Falhar(const QString& relatorio, const QString& motivo)
{
    throw std::runtime_error((relatorio + QStringLiteral(": ") + motivo).toStdString());
}

// The messages a report shows while it runs: its "no data" answer is
// recorded and answered; anything else stops the step, naming the report.
class MensagensRelatorio : public ui::DialogService {
public:
    // The service in force is saved before this object takes its place, so the destructor can put
    // it back. Objects of this class must therefore end in the reverse order of their creation,
    // which scoped locals guarantee.
    explicit MensagensRelatorio(QString relatorio) : relatorio_(std::move(relatorio)), anterior_(&ui::dialogService())
    {
        ui::setDialogService(this);
    }
    // Runs also when `executar` throws, so the service being replaced is restored on every way out
    // of the scope.
    ~MensagensRelatorio() override { ui::setDialogService(anterior_); }
    // A copy would restore the earlier service a second time when it is destroyed, while the first
    // object may still be in charge.
    MensagensRelatorio(const MensagensRelatorio&) = delete;
    MensagensRelatorio& operator=(const MensagensRelatorio&) = delete;

    ui::Button message(const ui::MessageRequest& pedido) override
    {
        // The whole text must be equal to the constant; a "no data" message worded otherwise lands
        // in `outras` and fails the report.
        if (pedido.text == MensagemRelatorioSemDados) {
            semDados = true;
            return pedido.escapeButton;
        }
        // The message is answered and kept, not thrown from here, so the screen's own code runs on
        // to its end; `executar` raises the failure once the preparation has returned.
        outras << pedido.text;
        return pedido.escapeButton;
    }
    int execDialog(QDialog&) override
    {
        outras << QStringLiteral("janela modal inesperada");
        return QDialog::Rejected;
    }
    // Runs the report's preparation: true when it has rows to print.
    template <class Preparar>
    bool executar(Preparar preparar)
    {
        bool pronto = false;
        try {
            // A silent abort counts as "not ready" and is judged by the two checks below. Other
            // exceptions from the preparation pass through to the caller.
            pronto = preparar();
        } catch (const ui::SilentAbort&) {
            pronto = false;
        }
        // Comes first, so an unexpected message fails the report even when the preparation
        // returned true.
        if (!outras.isEmpty())
            Falhar(relatorio_, outras.join(QStringLiteral(" / ")));
        // After this check a false result can only mean that the report said it had no data;
        // `totais` relies on that to turn false into an empty list.
        if (!pronto && !semDados)
            Falhar(relatorio_, QStringLiteral("parou sem dizer por quê"));
        return pronto;
    }

    // Neither this nor `outras` is cleared between runs, so each preparation needs an object of
    // its own, as `totais` makes.
    bool semDados = false;
    QStringList outras;

private:
    QString relatorio_;
    // Not owned; it must outlive this object.
    ui::DialogService* anterior_;
};

// The texts printed on the line of a label, right of it, left to right
// (the totals beside a "T.O.T.A.L" caption); the last page holding the label.
QStringList LinhaDoRotulo(LayoutRelatorio& layout, const QString& rotulo)
{
    // The pages are generated anew at each call, so a caller that wants several columns of one
    // line should keep the returned list.
    const auto documento = layout.relatorio.generate();
    QStringList r;
    for (const auto& pagina : documento->pages) {
        // The caption must match to the last dot and space, and the first such text on the page is
        // taken.
        const auto achado = std::find_if(pagina.items.begin(), pagina.items.end(), [&](const auto& i) {
            return i.type == report::Item::Text && i.text == rotulo;
        });
        if (achado == pagina.items.end())
            continue;
        const QRectF linha = achado->rect();
        QList<QPair<double, QString>> textos;
        for (const auto& i : pagina.items) {
            const double meio = i.y + i.h / 2;
            // A text belongs to the line when its vertical middle falls strictly inside the
            // label's box. With a label from 100 to 110, a text at 102 of height 6 (middle 105) is
            // in, and one at 110 of height 10 (middle 115) is out. Horizontally one unit of
            // overlap with the label's right edge is tolerated.
            if (i.type == report::Item::Text && &i != &*achado && i.x >= linha.right() - 1 &&
                meio > linha.top() && meio < linha.bottom())
                textos.append({i.x, i.text});
        }
        // The order of a page's items need not be the order of its columns; sorting by x is what
        // makes the indexes passed to `figura` mean columns.
        std::sort(textos.begin(), textos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Drops what an earlier page gave, such as a total carried along before the last one. If
        // the last page with the label has nothing beside it, the result is empty and the step
        // fails below.
        r.clear();
        for (const auto& t : textos)
            r << t.second;
    }
    if (r.isEmpty())
        Falhar(layout.nome, QStringLiteral("linha \"") + rotulo + QStringLiteral("\" não impressa"));
    return r;
}

// One number read from the month's rows.
double Valor(const db::Database& banco, const QString& sql, const QVariantMap& parametros)
{
    // Each number is read in a transaction of its own, so only committed rows count, and rows
    // committed by others between two calls would be seen by the second.
    db::Transaction tr(banco, db::readCommittedNoWait());
    db::Query q(tr, sql);
    // Only the parameters the statement names.
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        if (sql.contains(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key()))))
            q.setValue(it.key(), it.value());
    q.open();
    // A SUM over no rows is null and becomes 0 here, so zero alone cannot tell "no rows" from
    // "rows that cancel out"; the methods count the rows separately for that.
    const double v = q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asDouble();
    tr.commit();
    return v;
}

QString Formatar(double v, const QString& mascara) { return report::formatNumber(v, mascara); }

class Conferencia {
public:
    // The period is half-open: `APOS` is midnight after the last day. With `fim` on 31 March it is
    // 1 April 00:00, so a row stamped 31 March 18:30 is inside and one stamped 1 April 00:00 is
    // not. The database is held by reference and must outlive the object.
    Conferencia(const db::Database& banco, int empresa, const QDate& inicio, const QDate& fim)
        : banco_(banco),
          parametros_{{"E", empresa},
                      {"INICIO", QDateTime(inicio, QTime(0, 0))},
                      {"APOS", QDateTime(fim.addDays(1), QTime(0, 0))}},
          empresa_(empresa),
          inicio_(inicio),
          fim_(fim)
    {
    }

    void balanceteEstoque();
    void estoqueProduto();
    void receber();
    void pagar();
    void fluxoCaixa();
    void previsaoFluxoCaixa();
    void notasCliente();
    void comprasFornecedor();

    RelatoriosMes resultado;

private:
    double valor(const QString& sql, QVariantMap extras = {}) const
    {
        QVariantMap p = parametros_;
        // On a name both maps hold, the extra value replaces the shared one; the shared map itself
        // stays as it was for the next statement.
        p.insert(extras);
        return Valor(banco_, sql, p);
    }
    // A figure whose rows are `linhas` (none: the report must say it has no data).
    void figura(const QString& nome, const QStringList& impressos, int indice, double linhas, double esperado,
                const QString& mascara)
    {
        // `value` answers an empty text for an index outside the list, so a missing column becomes
        // a recorded difference and not a crash. When the list is empty the index isn't used at
        // all, which is why callers may pass `size() - 1` even if that is -1.
        resultado.figuras << FiguraRelatorio{nome, impressos.isEmpty() ? SemDados : impressos.value(indice),
                                             linhas == 0 ? SemDados : Formatar(esperado, mascara)};
    }
    // The screen shown as the menu opens it: the access check, the defaults.
    static void abrir(QWidget& tela)
    {
        tela.show();
        if (AcessoRecusado(&tela))
            Falhar(tela.windowTitle(), QStringLiteral("acesso recusado"));
    }
    template <class Tela>
    void periodo(Tela& tela) const
    {
        tela.periodo.inicial->definir(inicio_);
        tela.periodo.final->definir(fim_);
    }
    // The report prepared as "Imprimir" prepares it, then the line of
    // `rotulo` on the pages of its layout; empty when it had no data.
    template <class Tela>
    QStringList totais(Tela& tela, const std::function<LayoutRelatorio*()>& layout, const QString& rotulo)
    {
        MensagensRelatorio m(tela.windowTitle());
        if (!m.executar([&] { return tela.PrepararRelatorio(); }))
            return {};
        // The layout is asked for only after the preparation succeeded, so a screen that chooses
        // its layout by its filters is asked once they are set.
        return LinhaDoRotulo(*layout(), rotulo);
    }

    const db::Database& banco_;
    QVariantMap parametros_;
    int empresa_;
    QDate inicio_, fim_;
};

// The three captions differ in dots, spaces and ending, and `LinhaDoRotulo` compares them exactly,
// so each must stay as its layout prints it.
const QString TotalGeral = QStringLiteral("T.O.T.A.L    G.E.R.A.L...:");
const QString TotalGeralTitulos = QStringLiteral("T.O.T.A.L. G.E.R.A.L. ==>");
const QString TotalGeralProdutos = QStringLiteral("T.O.T.A.L.  G.E.R.A.L. ==>");

// The raw material's balance of the period against its stock ledger: the
// ledger's running sum before the first day, what it entered and took out
// within the period, valued at the material's last purchase cost.
void Conferencia::balanceteEstoque()
{
    // `%1` takes the expression to sum and `%2` the date condition. Each column is wrapped in
    // COALESCE because a null on either side would make the whole difference null, and SUM would
    // skip that row.
    const QString ledger = QStringLiteral("SELECT SUM(%1) FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = :P "
                                          "AND %2");
    const QVariantMap chapa{{"P", Chapa}};
    const double inicial = valor(ledger.arg(QStringLiteral("COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)"),
                                            QStringLiteral("DATA < :INICIO")),
                                 chapa);
    const QString noPeriodo = QStringLiteral("DATA >= :INICIO AND DATA < :APOS");
    const double entradas = valor(ledger.arg(QStringLiteral("COALESCE(ENTRADA, 0)"), noPeriodo), chapa);
    const double saidas = valor(ledger.arg(QStringLiteral("COALESCE(SAIDA, 0)"), noPeriodo), chapa);
    // For example, 100 kg at the start, 500 kg in and 125 kg out (ten cabinets at 12.5 kg) leave
    // 475 kg; at a cost of 4.00 the value is 1,900.
    const double final = inicial + entradas - saidas;
    const double custo =
        valor(QStringLiteral("SELECT COMPRA_ULTIMO_CUSTO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"), chapa);
    // Counts the material's registration, not its movements: a registered material that never
    // moved is expected to be printed with zeros, not to give "no data".
    const double linhas =
        valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"), chapa);

    Tfrmrel_mapa_balancete_estoque_materia_prima_resumido tela;
    abrir(tela);
    periodo(tela);
    tela.rgfiltro.escolher(1);
    tela.materia_prima.inicial->buscar(Chapa);
    tela.materia_prima.final->buscar(Chapa);
    // Whatever its sign, the material is listed.
    tela.cbzerado->setChecked(true);
    tela.cbnegativo->setChecked(true);
    const QStringList impresso =
        totais(tela, [&] { return tela.layoutRelatorio(QStringLiteral("qr_windows")); }, TotalGeral);
    // Initial, entries, exits, final, value.
    figura(figura::EstoqueInicial, impresso, 0, linhas, inicial, Quantidade);
    figura(figura::EstoqueEntradas, impresso, 1, linhas, entradas, Quantidade);
    figura(figura::EstoqueSaidas, impresso, 2, linhas, saidas, Quantidade);
    figura(figura::EstoqueFinal, impresso, 3, linhas, final, Quantidade);
    figura(figura::EstoqueValor, impresso, 4, linhas, final * custo, Quantidade);
}

// The finished product's stock on the period's last day against its stock
// ledger (the running sum of what entered and left up to that day), valued
// at its sale price.
void Conferencia::estoqueProduto()
{
    const QVariantMap armario{{"P", Armario}};
    const double saldo = valor(QStringLiteral("SELECT SUM(COALESCE(ENTRADA, 0) - COALESCE(SAIDA, 0)) FROM "
                                              "MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = :P AND DATA < :APOS"),
                               armario);
    const double preco =
        valor(QStringLiteral("SELECT PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"), armario);
    // A product not classified as 'Acabado' gives a count of zero, and the report is then expected
    // to say it has no data.
    const double linhas = valor(QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P AND "
                                               "CLASSIFICACAO_PRODUTO = 'Acabado'"),
                                armario);

    Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo tela;
    abrir(tela);
    tela.edtdata->definir(fim_);
    tela.cbempresa->setChecked(true);
    tela.empresa->buscar(empresa_);
    // Whatever its sign, the product is listed.
    tela.cbzerado->setChecked(true);
    tela.cbnegativo->setChecked(true);
    tela.cbpreco_venda->setChecked(true);
    // Pieces, volume, cubage, value.
    QStringList impresso =
        totais(tela, [&] { return tela.layoutRelatorio(QStringLiteral("rl")); }, TotalGeralProdutos);
    // The value is printed with its currency sign, which the expected text lacks. The guard
    // matters because `last()` needs a list that isn't empty.
    if (!impresso.isEmpty())
        impresso.last().remove(QStringLiteral("R$ "));
    figura(figura::ProdutoPecas, impresso, 0, linhas, saldo, Quantidade);
    figura(figura::ProdutoValor, impresso, impresso.size() - 1, linhas, saldo * preco, Quantidade);
}

// The receivable titles issued in the period (their value and what was
// received of them, from the settlement rows) and the receipts dated in it.
void Conferencia::receber()
{
    const QString emitidos = QStringLiteral("FROM RECEBER R WHERE R.EMPRESA = :E AND R.EMISSAO >= :INICIO AND "
                                            "R.EMISSAO < :APOS");
    const double titulos = valor(QStringLiteral("SELECT COUNT(*) ") + emitidos);
    const double valorEmitido = valor(QStringLiteral("SELECT SUM(R.VALOR) ") + emitidos);
    // The inner sum matches the title's full key, down to client and instalment, and takes its
    // receipts whatever their date, so one received after the period still counts. A title without
    // receipts gives null, which the outer SUM skips.
    const double recebidoDosEmitidos = valor(
        QStringLiteral("SELECT SUM((SELECT SUM(I.VALOR) FROM IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = "
                       "R.DOCUMENTO AND I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND I.SEQ = "
                       "R.SEQ)) ") +
        emitidos);
    const QString recebimentos = QStringLiteral("FROM IT_RECEBER WHERE EMPRESA = :E AND DATA >= :INICIO AND DATA < :APOS");
    // Kept apart from `titulos`: a month may have titles issued and nothing received, and then the
    // first two figures are numbers while the third is "no data".
    const double pagamentos = valor(QStringLiteral("SELECT COUNT(*) ") + recebimentos);
    const double recebido = valor(QStringLiteral("SELECT SUM(VALOR) ") + recebimentos);

    Tfrmrel_mapa_contas_receber_detalhado_por_cliente tela;
    abrir(tela);
    tela.cbfiltrar_empresa->setChecked(true);
    tela.edtempresa->buscar(empresa_);
    tela.cbfiltrar_data->setChecked(true);
    periodo(tela);
    // Evaluated at each run, so the second one gets the layout's name for the date filter chosen
    // by then.
    const auto layout = [&] { return tela.layoutRelatorio(tela.NomeLayout()); };
    // By issue date: value, received, balance with interest.
    tela.cbfiltro_data->setCurrentIndex(0);
    const QStringList porEmissao = totais(tela, layout, TotalGeralTitulos);
    figura(figura::ReceberValor, porEmissao, 0, titulos, valorEmitido, Dinheiro);
    figura(figura::ReceberRecebidoDosEmitidos, porEmissao, 1, titulos, recebidoDosEmitidos, Dinheiro);
    // By receipt date: discount, interest, amount received.
    tela.cbfiltro_data->setCurrentIndex(2);
    figura(figura::ReceberRecebido, totais(tela, layout, TotalGeralTitulos), 2, pagamentos, recebido, Dinheiro);
}

// The payable titles issued in the period (value and what is left of them)
// and the payments dated in it.
void Conferencia::pagar()
{
    const QString emitidos = QStringLiteral("FROM PAGAR P WHERE P.EMPRESA = :E AND P.EMISSAO >= :INICIO AND "
                                            "P.EMISSAO < :APOS");
    const double titulos = valor(QStringLiteral("SELECT COUNT(*) ") + emitidos);
    const double valorEmitido = valor(QStringLiteral("SELECT SUM(P.VALOR) ") + emitidos);
    // What a payment takes off the title is its amount without the interest and with the discount
    // added back. A title of 100 paid with 103, of which 5 is interest and after a discount of 2,
    // gives 103 - 5 + 2 = 100 and leaves no balance.
    const double pagoDosEmitidos = valor(
        QStringLiteral("SELECT SUM((SELECT SUM(I.VALOR - COALESCE(I.JURO, 0) + COALESCE(I.DESCONTO, 0)) FROM IT_PAGAR I "
                       "WHERE I.EMPRESA = P.EMPRESA AND I.DOCUMENTO = P.DOCUMENTO AND I.FORNECEDOR = P.FORNECEDOR AND "
                       "I.NUMERO = P.NUMERO AND I.SERIE = P.SERIE AND I.SEQ = P.SEQ)) ") +
        emitidos);
    const QString pagamentos = QStringLiteral("FROM IT_PAGAR WHERE EMPRESA = :E AND DATA >= :INICIO AND DATA < :APOS");
    const double quantos = valor(QStringLiteral("SELECT COUNT(*) ") + pagamentos);
    // The plain amount paid, interest included and discount already off: 103 in the example above.
    const double pago = valor(QStringLiteral("SELECT SUM(VALOR) ") + pagamentos);

    Tfrmrel_mapa_contas_pagar_detalhado tela;
    abrir(tela);
    tela.cbfiltrar_empresa->setChecked(true);
    tela.edtempresa->buscar(empresa_);
    tela.cbfiltrar_data->setChecked(true);
    periodo(tela);
    const auto layout = [&] { return tela.escolherLayout(); };
    // By issue date: value and balance.
    tela.cbfiltro_data->setCurrentIndex(0);
    const QStringList porEmissao = totais(tela, layout, TotalGeralTitulos);
    figura(figura::PagarValor, porEmissao, 0, titulos, valorEmitido, Dinheiro);
    figura(figura::PagarSaldo, porEmissao, 1, titulos, valorEmitido - pagoDosEmitidos, Dinheiro);
    // By payment date: the amount paid.
    tela.cbfiltro_data->setCurrentIndex(2);
    const QStringList porPagamento = totais(tela, layout, TotalGeralTitulos);
    figura(figura::PagarPago, porPagamento, porPagamento.size() - 1, quantos, pago, Dinheiro);
}

// The month's cash-flow statement by settlement date: what was received and
// paid in the month against the bank and cash accounts' lines before its
// first day and before the next month's.
void Conferencia::fluxoCaixa()
{
    // The screen is given a year and a month only, so the range runs one month from `inicio_` and
    // `fim_` plays no part in this method. The figures agree only if `inicio_` is the first day of
    // its month.
    const double receitas = valor(QStringLiteral("SELECT SUM(VALOR) FROM IT_RECEBER WHERE EMPRESA = :E AND DATA >= "
                                                 ":INICIO AND DATA < :FIM"),
                                  {{"FIM", QDateTime(inicio_.addMonths(1), QTime(0, 0))}});
    const double despesas = valor(QStringLiteral("SELECT SUM(VALOR) FROM IT_PAGAR WHERE EMPRESA = :E AND DATA >= "
                                                 ":INICIO AND DATA < :FIM"),
                                  {{"FIM", QDateTime(inicio_.addMonths(1), QTime(0, 0))}});
    // Read twice, with `:ANTES` at the start of the month and at the start of the next. COALESCE
    // keeps the accounts whose type is null, which a bare NOT IN would leave out.
    const QString saldo = QStringLiteral(
        "SELECT SUM(COALESCE(I.CREDITO, 0) - COALESCE(I.DEBITO, 0)) FROM IT_CONTA I JOIN CONTA C ON C.EMPRESA = "
        "I.EMPRESA AND C.CADASTRO = I.CONTA WHERE I.EMPRESA = :E AND I.DATA < :ANTES AND COALESCE(C.TIPO_CONTA, '') NOT "
        "IN ('Adiantamento Cliente', 'Adiantamento Fornecedor', 'Aplicação Financeira')");
    const double inicial = valor(saldo, {{"ANTES", QDateTime(inicio_, QTime(0, 0))}});
    const double final = valor(saldo, {{"ANTES", QDateTime(inicio_.addMonths(1), QTime(0, 0))}});

    Tfrmrel_mapa_demonstrativo_fluxo_caixa tela;
    abrir(tela);
    tela.edtempresa->buscar(empresa_);
    const int ano = tela.cbano->findText(QString::number(inicio_.year()));
    if (ano < 0)
        Falhar(tela.windowTitle(), QStringLiteral("ano %1 não oferecido").arg(inicio_.year()));
    tela.cbano->setCurrentIndex(ano);
    // The list counts from zero: March, month 3, is index 2.
    tela.cbmes->setCurrentIndex(inicio_.month() - 1);
    tela.cbfiltro->setCurrentIndex(2);
    {
        MensagensRelatorio m(tela.windowTitle());
        // `Gerar` has no result to pass on, so the lambda answers true and `executar` serves to
        // catch an unexpected message or an abort without explanation.
        m.executar([&] {
            tela.Gerar();
            return true;
        });
    }
    LayoutRelatorio& layout = *tela.layoutRelatorio(QStringLiteral("rl"));
    const auto impresso = [&](const QString& rotulo) { return LinhaDoRotulo(layout, rotulo); };
    // The row count is given as 1 for the statement's figures, so a month without movement is
    // expected to print zeros, not "no data".
    figura(figura::FluxoReceitas, impresso(QStringLiteral("Total Receitas")), 0, 1, receitas, Dinheiro);
    figura(figura::FluxoDespesas, impresso(QStringLiteral("Total Despesa")), 0, 1, despesas, Dinheiro);
    figura(figura::FluxoSaldoInicial, impresso(QStringLiteral("Saldo das Contas no Início do Período")), 0, 1, inicial,
           Dinheiro);
    figura(figura::FluxoSaldoFinal, impresso(QStringLiteral("Saldo das Contas no Fim do Período")), 0, 1, final,
           Dinheiro);
    // What the settlements explain less what the accounts moved. With 1,000 received, 400 paid and
    // balances going from 50 to 650 it is 600 - 600 = 0; if the payment had no account line yet,
    // the balances would reach 1,050 and the difference would be -400.
    figura(figura::FluxoDiferenca, impresso(QStringLiteral("Diferença")), 0, 1,
           (receitas - despesas) - (final - inicial), Dinheiro);
}

// The cash-flow forecast from the day after the period: the balance it
// starts from against the end of the statements of the accounts the user did
// not mark to be left out, less the issued cheques due before that day and
// the received cheques still held, all still pending (the screen's cheque
// boxes come ticked). The balances are today's, whatever the period.
void Conferencia::previsaoFluxoCaixa()
{
    // The cheque query compares with a strict "before", so issued cheques due up to and including
    // the period's last day are deducted.
    const QDate referencia = fim_.addDays(1);
    const double extratos = valor(QStringLiteral(
        "SELECT SUM(COALESCE(I.CREDITO, 0) - COALESCE(I.DEBITO, 0)) FROM IT_CONTA I JOIN CONTA C ON C.EMPRESA = "
        "I.EMPRESA AND C.CADASTRO = I.CONTA WHERE I.EMPRESA = :E AND COALESCE(C.NAO_LISTA_PREVISAO_FLUXO_CAIXA, '') "
        "<> '2'"));
    const double emitidos = valor(QStringLiteral("SELECT SUM(VALOR) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E AND STATUS = "
                                                 "'Pendente' AND VENCIMENTO < :REFERENCIA"),
                                  {{"REFERENCIA", QDateTime(referencia, QTime(0, 0))}});
    const double recebidos =
        valor(QStringLiteral("SELECT SUM(VALOR) FROM CHEQUE_RECEBIDO WHERE EMPRESA = :E AND STATUS = 'Pendente'"));

    Tfrmrel_mapa_previsao_fluxo_caixa tela;
    abrir(tela);
    tela.edtempresa->buscar(empresa_);
    tela.edtdata_referencia->definir(referencia);
    {
        MensagensRelatorio m(tela.windowTitle());
        m.executar([&] {
            tela.Gerar();
            return true;
        });
    }
    // Read from the screen's field, not from a page. With 5,000 in the statements, 800 in issued
    // cheques and 300 in received ones, 3,900 is expected. An empty field still makes a list of
    // one text, so it is reported as a difference.
    figura(figura::PrevisaoSaldoDisponivel, {tela.edtsaldo_disponivel->text()}, 0, 1, extratos - emitidos - recebidos,
           Dinheiro);
}

// The customer's billed invoices of the period, item by item: quantity and
// net total (the item's total less the ICMS discount it grants).
void Conferencia::notasCliente()
{
    // The shared tail of the three statements, one row per invoice item. Invoices in a status
    // other than these two are left out of the count as well as of the sums.
    const QString itens = QStringLiteral(
        "FROM IT_NOTA I JOIN NOTA N ON N.EMPRESA = I.EMPRESA AND N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO WHERE "
        "N.EMPRESA = :E AND N.CLIENTE = :C AND N.EMISSAO >= :INICIO AND N.EMISSAO < :APOS AND N.STATUS IN "
        "('Faturada', 'NFE Autorizada')");
    const QVariantMap cliente{{"C", Cliente}};
    const double linhas = valor(QStringLiteral("SELECT COUNT(*) ") + itens, cliente);
    const double quantidade = valor(QStringLiteral("SELECT SUM(I.QUANTIDADE) ") + itens, cliente);
    // Without COALESCE an item with a null discount would drop out of the sum altogether. An item
    // of 1,000 with a discount of 70 adds 930.
    const double total =
        valor(QStringLiteral("SELECT SUM(I.TOTAL - COALESCE(I.DESCONTO_ICMS, 0)) ") + itens, cliente);

    Tfrmrel_mapa_nota_fiscal_venda_por_cliente tela;
    abrir(tela);
    periodo(tela);
    tela.edtcliente->buscar(Cliente);
    tela.rgexibir.escolher(0);
    // Quantity, gross weight, net total.
    const QStringList impresso =
        totais(tela, [&] { return tela.layoutRelatorio(QStringLiteral("qr_windows")); }, TotalGeral);
    figura(figura::VendasQuantidade, impresso, 0, linhas, quantidade, Quantidade);
    figura(figura::VendasTotal, impresso, impresso.size() - 1, linhas, total, Dinheiro);
}

// The supplier's launched entries issued in the period, item by item.
void Conferencia::comprasFornecedor()
{
    // The date tested is the entry's issue date, and an entry in another status than 'Lançada'
    // adds nothing, not even to the count.
    const QString itens = QStringLiteral(
        "FROM IT_ENTRADA I JOIN ENTRADA E ON E.EMPRESA = I.EMPRESA AND E.NUMERO = I.NUMERO WHERE E.EMPRESA = :E AND "
        "E.FORNECEDOR = :F AND E.EMISSAO >= :INICIO AND E.EMISSAO < :APOS AND E.STATUS = 'Lançada'");
    const QVariantMap fornecedor{{"F", Fornecedor}};
    const double linhas = valor(QStringLiteral("SELECT COUNT(*) ") + itens, fornecedor);
    const double quantidade = valor(QStringLiteral("SELECT SUM(I.QUANTIDADE) ") + itens, fornecedor);
    const double total = valor(QStringLiteral("SELECT SUM(I.TOTAL) ") + itens, fornecedor);

    Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor tela;
    abrir(tela);
    periodo(tela);
    tela.edtfornecedor->buscar(Fornecedor);
    const QStringList impresso =
        totais(tela, [&] { return tela.layoutRelatorio(QStringLiteral("rlwindows")); }, TotalGeral);
    // The quantity is compared with two decimals here, unlike the three used for the customer's
    // invoices.
    figura(figura::ComprasQuantidade, impresso, 0, linhas, quantidade, Dinheiro);
    figura(figura::ComprasTotal, impresso, 1, linhas, total, Dinheiro);
}

} // namespace relatorios_detalhe

// Compares the formatted texts, in the order the figures were gathered. An empty list also results
// when no figure was gathered at all.
QStringList RelatoriosMes::Divergencias() const
{
    QStringList r;
    for (const FiguraRelatorio& f : figuras)
        if (f.impresso != f.esperado)
            r << f.nome + QStringLiteral(": impresso ") + f.impresso + QStringLiteral(", esperado ") + f.esperado;
    return r;
}

// The first figure of that name; an empty text means the name isn't among the figures, which
// differs from the "sem dados" of a report without rows.
QString RelatoriosMes::Impresso(const QString& nome) const
{
    for (const FiguraRelatorio& f : figuras)
        if (f.nome == nome)
            return f.impresso;
    return {};
}

// The forms in the order `ConferirRelatorios` runs them; a report added there needs its name here
// for the list to stay complete.
QStringList FormulariosRelatorios()
{
    return {QStringLiteral("frmrel_mapa_balancete_estoque_materia_prima_resumido"),
            QStringLiteral("frmrel_mapa_estoque_produto_por_grupo_subgrupo"),
            QStringLiteral("frmrel_mapa_contas_receber_detalhado_por_cliente"),
            QStringLiteral("frmrel_mapa_contas_pagar_detalhado"),
            QStringLiteral("frmrel_mapa_demonstrativo_fluxo_caixa"),
            QStringLiteral("frmrel_mapa_previsao_fluxo_caixa"),
            QStringLiteral("frmrel_mapa_nota_fiscal_venda_por_cliente"),
            QStringLiteral("frmrel_mapa_nota_fiscal_compra_por_fornecedor")};
}

// `empresa` always filters the SQL, but the raw material, customer invoice and supplier entry
// screens aren't told it, so it has to be the company those screens report on.
RelatoriosMes ConferirRelatorios(const db::Database& banco, int empresa, const QDate& inicio, const QDate& fim)
{
    relatorios_detalhe::Conferencia c(banco, empresa, inicio, fim);
    c.balanceteEstoque();
    c.estoqueProduto();
    c.receber();
    c.pagar();
    c.fluxoCaixa();
    c.previsaoFluxoCaixa();
    c.notasCliente();
    c.comprasFornecedor();
    return c.resultado;
}

} // namespace mes_empresa
