/*
 * Builds and outputs three printed papers: the deposit of received cheques, the accounting
 * document of a returned cheque and the copy of an issued cheque. The first two run a query, stop
 * with a message if it has no rows, ask for the destination and then lay out a header, detail
 * columns and totals before the shared output helper sends them. The copy needs no query: it draws
 * a cheque face over a single in-memory row built from the ChequeEmitido it receives. Query,
 * transaction and data source are locals that have to stay alive until the output call returns,
 * because the report reads its rows through them.
 */
#include "treasury/impressao_cheques.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"
#include "treasury/cheques_emitidos.h"

namespace {

// One column of a printed table: the caption, the query field under it, its left edge and width in
// the units taken by report::px, whether it is right-aligned, and its number mask, empty for none.
struct ColunaImpressaoCheque {
    const char* titulo;
    const char* campo;
    double x;
    double largura;
    bool direita;
    const char* mascara;
};

// Header captions and detail fields of one table of columns.
void colunasImpressaoCheque(report::Layout& l, double topo, std::initializer_list<ColunaImpressaoCheque> colunas)
{
    using report::px;
    // Captions and fields share x, width and alignment, so a column stays under its caption when
    // its entry in the table changes.
    const double linha = px(12);
    for (const auto& c : colunas) {
        const Qt::Alignment a = c.direita ? Qt::AlignRight : Qt::AlignLeft;
        l.columnHeader.addLabel({px(c.x), topo, px(c.largura), linha}, QString::fromUtf8(c.titulo), a).setBold();
        l.detail.addField({px(c.x), 0, px(c.largura), linha}, QString::fromLatin1(c.campo),
                          QString::fromLatin1(c.mascara), a);
    }
    // The rule sits 14 below the top of the captions, so the caller's header height has to exceed
    // topo + 14: the deposit uses 30 + 14 = 44 within 46, the accounting document 80 + 14 = 94
    // within 96.
    l.columnHeader.addLine(topo + px(14));
    l.detail.height = linha;
}

bool imprimirChequesRelatorio(report::Report& relatorio, db::Query& q, int destino, QWidget* pai)
{
    // The report receives a pointer to this local source, so the output has to finish inside this
    // function; q in turn belongs to the caller, whose transaction is still open.
    FonteRegistros registros(&q);
    relatorio.setPaperCode(TipoPapel);
    relatorio.setDataSource(&registros);
    CarimbarCodigoTelaRelatorio(relatorio.layout(), pai);
    return SaidaRelatorio(relatorio, destino, pai);
}

} // namespace

bool ImprimirDepositoCheques(int deposito, QWidget* pai)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The items are joined strictly, so a deposit without items gives no rows and nothing is
    // printed. Cheque, bank, client and account are left joins: an item whose cheque or bank row
    // is gone still prints, with those columns blank.
    db::Query q(tr, QStringLiteral(
                        "SELECT D.NUMERO, D.EMISSAO, D.CONTA, CO.DESCRICAO AS DESCRICAO_CONTA, I.BANCO, B.NOME AS "
                        "NOME_BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE, CH.VALOR, CH.CLIENTE, CL.NOME AS "
                        "NOME_CLIENTE, CH.EMISSAO AS EMISSAO_CHEQUE, CH.VENCIMENTO, CH.TITULAR "
                        "FROM DEPOSITO_CHEQUE_RECEBIDO D JOIN IT_DEPOSITO_CHEQUE_RECEBIDO I ON I.EMPRESA = D.EMPRESA AND "
                        "I.NUMERO = D.NUMERO LEFT JOIN CHEQUE_RECEBIDO CH ON CH.EMPRESA = I.EMPRESA AND "
                        "CH.NUMERO = I.CHEQUE_RECEBIDO LEFT JOIN BANCO B ON B.CADASTRO = I.BANCO LEFT JOIN CLIENTE CL ON "
                        "CL.EMPRESA = CH.EMPRESA AND CL.CADASTRO = CH.CLIENTE LEFT JOIN CONTA CO ON "
                        "CO.EMPRESA = D.EMPRESA AND CO.CADASTRO = D.CONTA WHERE D.EMPRESA = :EMPRESA AND "
                        "D.NUMERO = :NUMERO ORDER BY I.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", deposito);
    q.open();
    // Checked before asking for the destination, so the user is not asked about a report that has
    // nothing to show.
    if (q.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
        return false;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, pai);
    // Destinations 1 to 3 go on to the output; another answer ends here and counts as nothing
    // printed.
    if (destino < 1 || destino > 3)
        return false;
    using report::px;
    TituloRelatorio = QStringLiteral("Depósito dos Cheques Recebidos");
    report::Report relatorio;
    relatorio.setTitle(QStringLiteral("Emissão do Depósito dos Cheques Recebidos..."));
    report::Layout& l = relatorio.layout();
    l.font = report::defaultFont(7);
    MontarCabecalhoPadrao(l);
    const double linha = px(12);
    l.columnHeader.height = px(46);
    // The deposit's own columns repeat on each row of the query, so the header can take them from
    // whichever row is current. Keeping ten characters of EMISSAO leaves the date and drops a time
    // after it.
    l.columnHeader.addComputed({0, 0, px(500), linha}, [](const report::Context& c) {
        return QStringLiteral("Número ==> %1     Emissão ==> %2")
            .arg(c.text(QStringLiteral("NUMERO")), c.text(QStringLiteral("EMISSAO")).left(10));
    }).setBold();
    l.columnHeader.addComputed({0, px(14), px(500), linha}, [](const report::Context& c) {
        return QStringLiteral("Conta ==> %1 - %2")
            .arg(c.text(QStringLiteral("CONTA")), c.text(QStringLiteral("DESCRICAO_CONTA")));
    }).setBold();
    l.columnHeader.addLine(px(28));
    // Positions are set by hand: each column starts after the previous one ends, as with Banco
    // from 0 to 35 and Nome do Banco from 40. The last one ends at 650 + 70 = 720.
    colunasImpressaoCheque(l, px(30),
                           {{"Banco", "BANCO", 0, 35, true, ""},
                            {"Nome do Banco", "NOME_BANCO", 40, 95, false, ""},
                            {"Agência", "AGENCIA", 140, 45, false, ""},
                            {"Nº Conta", "NUMERO_CONTA", 188, 60, false, ""},
                            {"Nº Cheque", "NUMERO_CHEQUE", 250, 50, true, ""},
                            {"Cliente", "CLIENTE", 305, 40, true, ""},
                            {"Nome do Cliente", "NOME_CLIENTE", 350, 150, false, ""},
                            {"Nome do Títular", "TITULAR", 505, 140, false, ""},
                            {"Valor", "VALOR", 650, 70, true, ",0.00"}});
    l.summary.height = px(18);
    l.summary.addLine(px(1));
    l.summary.addLabel({0, px(3), px(60), linha}, QStringLiteral("Cheques..:")).setBold();
    l.summary.addTotal({px(60), px(3), px(60), linha}, report::TotalKind::Count, QStringLiteral("NUMERO_CHEQUE"),
                       QString(), Qt::AlignLeft);
    l.summary.addLabel({px(480), px(3), px(160), linha}, QStringLiteral("T.O.T.A.L. ==>"), Qt::AlignRight).setBold();
    // Repeats the x and width of the Valor column above (650 and 70) so that the total lines up
    // with its figures; move both together.
    l.summary.addTotal({px(650), px(3), px(70), linha}, report::TotalKind::Sum, QStringLiteral("VALOR"),
                       QStringLiteral(",0.00"));
    MontarRodapePadrao(l);
    return imprimirChequesRelatorio(relatorio, q, destino, pai);
}

bool ImprimirDocumentoContabilCheque(int cheque, QWidget* pai)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // Titles are reached by left joins, so a cheque that paid none still gives one row, with blank
    // title columns. The account comes from the highest-numbered deposit holding the cheque: if it
    // was in deposits 12 and 40, the account of 40 is shown. Three amounts need distinct names:
    // VALOR_CHEQUE is the cheque, VALOR the title and VALOR_PAGO the part of the title the cheque
    // paid.
    db::Query q(tr, QStringLiteral(
                        "SELECT CH.CLIENTE, CL.NOME AS NOME_CLIENTE, CH.VALOR AS VALOR_CHEQUE, IC.NUMERO, IC.SEQ, "
                        "R.VENCIMENTO, R.VALOR, CH.DATA_DEVOLUCAO, IC.VALOR AS VALOR_PAGO, IC.JUROS_RECEBIDO, "
                        "IC.DESCONTO_CONCEDIDO, R.VALOR_DESPESA, "
                        "(SELECT FIRST 1 CO.DESCRICAO FROM IT_DEPOSITO_CHEQUE_RECEBIDO I JOIN DEPOSITO_CHEQUE_RECEBIDO D "
                        "ON D.EMPRESA = I.EMPRESA AND D.NUMERO = I.NUMERO JOIN CONTA CO ON CO.EMPRESA = D.EMPRESA AND "
                        "CO.CADASTRO = D.CONTA WHERE I.EMPRESA = CH.EMPRESA AND I.CHEQUE_RECEBIDO = CH.NUMERO "
                        "ORDER BY D.NUMERO DESC) AS DESCRICAO_CONTA "
                        "FROM CHEQUE_RECEBIDO CH LEFT JOIN CLIENTE CL ON CL.EMPRESA = CH.EMPRESA AND "
                        "CL.CADASTRO = CH.CLIENTE LEFT JOIN IT_CHEQUE_RECEBIDO IC ON IC.EMPRESA = CH.EMPRESA AND "
                        "IC.CHEQUE_RECEBIDO = CH.NUMERO LEFT JOIN RECEBER R ON R.EMPRESA = IC.EMPRESA AND "
                        "R.DOCUMENTO = IC.DOCUMENTO AND R.CLIENTE = IC.CLIENTE AND R.NUMERO = IC.NUMERO AND "
                        "R.SERIE = IC.SERIE AND R.SEQ = IC.SEQ WHERE CH.EMPRESA = :EMPRESA AND CH.NUMERO = :NUMERO "
                        "ORDER BY CL.NOME, IC.NUMERO, IC.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", cheque);
    q.open();
    // Because of the left joins, this happens only when the company has no cheque with this
    // number.
    if (q.isEmpty()) {
        MensagemAtencao(MensagemRelatorioSemDados);
        return false;
    }
    const int destino = PerguntarDestinoRelatorio(false, false, pai);
    if (destino < 1 || destino > 3)
        return false;
    using report::px;
    TituloRelatorio = QStringLiteral("Documento Contábil");
    report::Report relatorio;
    relatorio.setTitle(TituloRelatorio);
    report::Layout& l = relatorio.layout();
    l.font = report::defaultFont(8);
    MontarCabecalhoPadrao(l);
    const double linha = px(13);
    l.columnHeader.height = px(96);
    // Return date, account and cheque amount belong to the cheque and are the same on each row, so
    // the header reads them from the current one.
    l.columnHeader.addComputed({0, 0, px(400), linha}, [](const report::Context& c) {
        return QStringLiteral("Estorno de Cobrança ") + c.text(QStringLiteral("DATA_DEVOLUCAO")).left(10);
    }).setBold();
    l.columnHeader.addLabel({0, px(16), px(80), linha}, QStringLiteral("Débito ===>"));
    l.columnHeader.addLine(px(28));
    l.columnHeader.addComputed({0, px(32), px(450), linha}, [](const report::Context& c) {
        return QStringLiteral("Conta  ===> ") + c.text(QStringLiteral("DESCRICAO_CONTA"));
    });
    l.columnHeader.addComputed({px(460), px(32), px(200), linha}, [](const report::Context& c) {
        return QStringLiteral("Valor ==> ") + c.text(QStringLiteral("VALOR_CHEQUE"));
    });
    l.columnHeader.addLabel({0, px(48), px(80), linha}, QStringLiteral("Crédito ==>"));
    l.columnHeader.addLine(px(60));
    l.columnHeader.addLabel({0, px(64), px(200), linha}, QStringLiteral("Lista das Duplicatas")).setBold();
    // The fields here come one per title, unlike the header above, which describes the cheque as a
    // whole.
    colunasImpressaoCheque(l, px(80),
                           {{"Número", "NUMERO", 0, 55, true, ""},
                            {"Parc.", "SEQ", 58, 30, true, ""},
                            {"Nome do Cliente", "NOME_CLIENTE", 95, 170, false, ""},
                            {"Vencto", "VENCIMENTO", 270, 65, false, ""},
                            {"Valor", "VALOR", 340, 65, true, ",0.00"},
                            {"Despesas", "VALOR_DESPESA", 410, 60, true, ",0.00"},
                            {"Juros", "JUROS_RECEBIDO", 475, 55, true, ",0.00"},
                            {"Desconto", "DESCONTO_CONCEDIDO", 535, 55, true, ",0.00"},
                            {"Valor Pago", "VALOR_PAGO", 595, 70, true, ",0.00"}});
    l.summary.height = px(18);
    l.summary.addLine(px(1));
    l.summary.addLabel({px(150), px(3), px(250), linha}, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"),
                       Qt::AlignRight)
        .setBold();
    // Positions and widths copy those of the same fields in the column table above, and a column
    // moved there has to be moved here. The title's own VALOR gets no total.
    const struct {
        const char* campo;
        double x, largura;
    } totais[] = {{"VALOR_DESPESA", 410, 60}, {"JUROS_RECEBIDO", 475, 55}, {"DESCONTO_CONCEDIDO", 535, 55},
                  {"VALOR_PAGO", 595, 70}};
    for (const auto& t : totais)
        l.summary.addTotal({px(t.x), px(3), px(t.largura), linha}, report::TotalKind::Sum, QString::fromLatin1(t.campo),
                           QStringLiteral(",0.00"));
    MontarRodapePadrao(l);
    return imprimirChequesRelatorio(relatorio, q, destino, pai);
}

// Fills dados and lays out relatorio without printing, so a caller can choose the output. The
// report keeps a pointer to dados, which therefore has to outlive its use.
void MontarCopiaChequeEmitido(report::Report& relatorio, report::MemoryDataSource& dados, const ChequeEmitido& c)
{
    using report::px;
    const Parsis& p = ParsisEmpresaAtual();
    // Without a valid issue date the whole place-and-date line is left empty, city included. The
    // day is written without a leading zero, so the 5th gives "5".
    const QString data = c.emissao.isValid()
                             ? QStringLiteral("%1, %2 de %3 de %4")
                                   .arg(p.texto(parsis::Coluna::CIDADE))
                                   .arg(c.emissao.day())
                                   .arg(ObterNomeMesExtenso(c.emissao.month()))
                                   .arg(c.emissao.year())
                             : QString();
    dados.setFieldNames({"VENCIMENTO", "NUMERO_CHEQUE", "VALOR", "CONTA", "DESCRICAO_CONTA", "OBSERVACAO", "DATA",
                         "INSTITUICAO", "CNPJ"});
    // Drops rows left from an earlier use of the same source; the detail band prints once per row,
    // and one row means one copy.
    dados.clear();
    // Values go in the order of the names given to setFieldNames. The amount stays a number so
    // that the mask of its field formats it, while the due date is already text, blank when
    // invalid.
    dados.addRow({c.vencimento.toString(QStringLiteral("dd/MM/yyyy")), c.numeroCheque, c.valor, c.conta,
                  c.descricaoConta, c.observacao, data, p.texto(parsis::Coluna::INSTITUICAO),
                  p.texto(parsis::Coluna::CNPJ)});
    relatorio.setTitle(QStringLiteral("Copia de Cheques..."));
    relatorio.setPaperCode(TipoPapel);
    relatorio.setDataSource(&dados);
    report::Layout& l = relatorio.layout();
    l.font = report::defaultFont(10);
    const double linha = px(16);
    // The lines below end at largura minus 10, inside the frame. The frame is 290 high in a detail
    // band of 300, and the contents are placed by fixed offsets from its top left corner.
    const double largura = px(700);
    l.detail.height = px(300);
    l.detail.addBox({0, 0, largura, px(290)});
    l.detail.addLabel({px(480), px(12), px(90), linha}, QStringLiteral("Vencimento:"));
    l.detail.addField({px(570), px(12), px(120), linha}, QStringLiteral("VENCIMENTO"), {}, Qt::AlignRight);
    l.detail.addLabel({px(10), px(44), px(130), linha}, QStringLiteral("Cópia do Cheque Nº:")).setBold();
    l.detail.addField({px(140), px(44), px(120), linha}, QStringLiteral("NUMERO_CHEQUE")).setBold();
    l.detail.addLabel({px(480), px(44), px(30), linha}, QStringLiteral("R$")).setBold();
    l.detail.addBox({px(510), px(40), px(180), px(24)});
    l.detail.addField({px(515), px(44), px(170), linha}, QStringLiteral("VALOR"), QStringLiteral(",0.00"),
                      Qt::AlignRight)
        .setBold();
    l.detail.addLabel({px(10), px(84), px(50), linha}, QStringLiteral("Banco:"));
    // Account code and description are joined at print time because they are separate fields of
    // the row.
    l.detail.addComputed({px(60), px(84), px(620), linha}, [](const report::Context& ctx) {
        return ctx.text(QStringLiteral("CONTA")) + QStringLiteral(" - ") + ctx.text(QStringLiteral("DESCRICAO_CONTA"));
    });
    l.detail.addLine(px(104), px(10), largura - px(10));
    l.detail.addLabel({px(10), px(116), px(80), linha}, QStringLiteral("Referência:"));
    l.detail.addField({px(90), px(116), px(590), linha}, QStringLiteral("OBSERVACAO"));
    l.detail.addLine(px(136), px(10), largura - px(10));
    l.detail.addField({px(250), px(160), px(440), linha}, QStringLiteral("DATA"), {}, Qt::AlignRight);
    l.detail.addLine(px(228), px(330), largura - px(10));
    l.detail.addLabel({px(250), px(234), px(70), linha}, QStringLiteral("Emitente"));
    l.detail.addField({px(330), px(234), px(360), linha}, QStringLiteral("INSTITUICAO"));
    l.detail.addLabel({px(250), px(254), px(70), linha}, QStringLiteral("CNPJ"));
    l.detail.addField({px(330), px(254), px(360), linha}, QStringLiteral("CNPJ"));
}

bool ImprimirCopiaChequeEmitido(const ChequeEmitido& c, QWidget* pai)
{
    // The destination is asked first, so a cancelled copy builds nothing and leaves
    // TituloRelatorio untouched.
    const int destino = PerguntarDestinoRelatorio(false, false, pai);
    if (destino < 1 || destino > 3)
        return false;
    TituloRelatorio = QStringLiteral("Copia de Cheques...");
    report::Report relatorio;
    // Declared here and not inside the builder because the report reads its row from it during
    // SaidaRelatorio.
    report::MemoryDataSource dados;
    MontarCopiaChequeEmitido(relatorio, dados, c);
    CarimbarCodigoTelaRelatorio(relatorio.layout(), pai);
    return SaidaRelatorio(relatorio, destino, pai);
}
