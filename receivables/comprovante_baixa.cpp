/*
 * Lays out two one-page papers for a payment line, a receipt and an accounting notice, as labels
 * placed at computed positions in the detail band. The constructor binds a one-row data source,
 * sets the title and font, then hands the layout to one of two builders according to the type.
 * Each builder moves a vertical position down as it adds rows and sets the band height from where
 * it ended. The data arrives already loaded in the structure, so nothing is read from the database
 * here.
 */
#include "receivables/comprovante_baixa.h"

#include "frames/relatorio_base.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"

namespace {

constexpr double AlturaLinhaComprovante = 16;

QString dataComprovante(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void montarRecibo(report::Layout& l, const DadosComprovanteBaixa& d)
{
    const double largura = l.width();
    report::Band& b = l.detail;
    b.addLabel({0, 0, largura, 24}, QStringLiteral("RECIBO"), Qt::AlignHCenter).setBold().setPointSize(16);
    b.addLabel({largura - 160, 0, 160, 24}, QStringLiteral("R$ ") + FormatarValorReceber(d.linha.valor),
               Qt::AlignRight)
        .setBold()
        .setPointSize(12);
    // Running top of the next row. The lambda below captures it by reference, so each call moves
    // it down 20: rows start at 40, 60, 80 and so on, and the order of the calls is the order on
    // paper.
    double y = 40;
    const auto linha = [&](const QString& rotulo, const QString& texto) {
        b.addLabel({0, y, 130, AlturaLinhaComprovante}, rotulo);
        b.addLabel({132, y, largura - 132, AlturaLinhaComprovante}, texto).setBold();
        y += AlturaLinhaComprovante + 4;
    };
    // Must run before ExtensoLinha1 and ExtensoLinha2 are printed: the amount in words is handed
    // over through those shared variables, not through a return value.
    EscreverValorExtensoCheque(d.linha.valor);
    linha(QStringLiteral("Recebi(emos) do(s) Sr.(s)"), d.titulo.nomeCliente);
    linha(QStringLiteral("Endereço"), d.enderecoRecibo);
    linha(QStringLiteral("A importância de"), ExtensoLinha1);
    // The empty label makes this row read as the continuation of the amount above it.
    linha(QString(), ExtensoLinha2);
    linha(QStringLiteral("Referente...:"), d.titulo.documento + QLatin1Char(' ') + QString::number(d.titulo.numero) +
                                               QStringLiteral("/ ") + QString::number(d.titulo.seq) +
                                               QStringLiteral("   Vencimento ") + dataComprovante(d.titulo.vencimento));
    linha(QStringLiteral("Valor Título R$"), FormatarValorReceber(d.titulo.valor));
    linha(QStringLiteral("Observação:"), ComprovanteBaixa::observacaoRecibo(d.titulo, d.linha));
    y += AlturaLinhaComprovante;
    b.addLabel({0, y, largura, AlturaLinhaComprovante}, QStringLiteral("Para maior clareza firmo o presente"));
    y += AlturaLinhaComprovante + 4;
    b.addLabel({0, y, largura, AlturaLinhaComprovante},
               d.cidadeEmpresa + QStringLiteral(", ") + QString::number(d.hoje.day()) + QStringLiteral(" de ") +
                   ObterNomeMesExtenso(d.hoje.month()) + QStringLiteral(" de ") + QString::number(d.hoje.year()),
               Qt::AlignRight);
    // Three blank rows leave room for the signature above the rule, which spans the right half of
    // the page.
    y += 3 * AlturaLinhaComprovante;
    b.addLine(y, largura / 2, largura);
    b.addLabel({largura / 2, y + 2, largura / 2, AlturaLinhaComprovante},
               QStringLiteral("Emitente ") + d.empresa, Qt::AlignHCenter);
    y += AlturaLinhaComprovante + 2;
    b.addLabel({largura / 2, y, largura / 2, AlturaLinhaComprovante}, QStringLiteral("CNPJ ") + d.cnpjEmpresa,
               Qt::AlignHCenter);
    // Taken after the last label so that the band encloses the CNPJ row, whose top is y.
    b.height = y + AlturaLinhaComprovante;
}

void montarAviso(report::Layout& l, const DadosComprovanteBaixa& d)
{
    const double largura = l.width();
    report::Band& b = l.detail;
    b.addLabel({0, 0, largura, 18}, d.empresa, Qt::AlignHCenter).setBold().setPointSize(12);
    b.addLabel({0, 20, largura, 18}, QStringLiteral("Aviso de Lançamento Contábil"), Qt::AlignHCenter).setBold();
    double y = 46;
    // Label and value pairs in two columns. As in the receipt, y is captured by reference, here
    // with a step of 18 per row.
    const auto par = [&](const QString& rotulo, const QString& texto) {
        b.addLabel({0, y, 80, AlturaLinhaComprovante}, rotulo);
        b.addLabel({82, y, largura - 82, AlturaLinhaComprovante}, texto).setBold();
        y += AlturaLinhaComprovante + 2;
    };
    par(QStringLiteral("Data.:"), dataComprovante(d.linha.data));
    par(QStringLiteral("Crédito ==>"), QString());
    par(QStringLiteral("Conta  ===>"), QString());
    par(QStringLiteral("Débito ===>"), d.descricaoConta);
    par(QStringLiteral("Valor ==>"), FormatarValorReceber(d.linha.valor));
    y += 6;
    b.addLabel({0, y, largura, AlturaLinhaComprovante}, QStringLiteral("Cobrança de Duplicatas")).setBold();
    y += AlturaLinhaComprovante + 2;
    // Left edges of the eight columns. The headings and values below are matched to them by index,
    // so a new column must be added to all three arrays and to the loop's limits.
    const double colunas[] = {0, 60, 100, 270, 340, 400, 450, 500};
    const char* titulos[] = {"Número", "Parc.", "Nome do Cliente", "Vencimento", "Valor", "Despesas", "Juros", "Desconto"};
    const QString valores[] = {QString::number(d.titulo.numero),         QString::number(d.titulo.seq),
                               d.titulo.nomeCliente,                      dataComprovante(d.titulo.vencimento),
                               FormatarValorReceber(d.titulo.valor),      FormatarValorReceber(d.titulo.valorDespesa),
                               FormatarValorReceber(d.linha.juros),       FormatarValorReceber(d.linha.desconto)};
    for (int i = 0; i < 8; ++i) {
        // A column ends 2 before the next one starts: the first is 60 - 0 - 2 = 58 wide. The last
        // has no neighbour and runs to the page width. The money columns, from index 4, are right
        // aligned.
        const double w = (i < 7 ? colunas[i + 1] : largura) - colunas[i] - 2;
        const Qt::Alignment a = i >= 4 ? Qt::AlignRight : Qt::AlignLeft;
        b.addLabel({colunas[i], y, w, AlturaLinhaComprovante}, QString::fromUtf8(titulos[i]), a).setBold();
        b.addLabel({colunas[i], y + AlturaLinhaComprovante + 2, w, AlturaLinhaComprovante}, valores[i], a);
    }
    b.height = y + 2 * AlturaLinhaComprovante + 6;
}

} // namespace

// Interest hides a discount when both are positive. Interest of 5 with expenses of 2 gives both
// texts in one line; with none of the three above zero the result is empty.
QString ComprovanteBaixa::observacaoRecibo(const Titulo& t, const LinhaPagamento& linha)
{
    QString texto;
    if (linha.juros > 0)
        texto = QStringLiteral("Juros Recebidos R$ ") + FormatarValorReceber(linha.juros);
    else if (linha.desconto > 0)
        texto = QStringLiteral("Desconto Concedido R$ ") + FormatarValorReceber(linha.desconto);
    if (t.valorDespesa > 0)
        texto += QStringLiteral("    Despesas R$ ") + FormatarValorReceber(t.valorDespesa);
    return texto;
}

// The source holds a single row with a dummy column, because the texts are fixed labels and the
// detail band needs just one record to print once.
ComprovanteBaixa::ComprovanteBaixa(Tipo tipo, const DadosComprovanteBaixa& dados)
    : fonte_({QStringLiteral("LINHA")}, {{QVariant(1)}})
{
    // The report receives a pointer to a member. fonte_ is declared before relatorio_, so it is
    // built first and destroyed last.
    relatorio_.setDataSource(&fonte_);
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(9);
    if (tipo == Tipo::Recibo) {
        relatorio_.setTitle(QStringLiteral("Emissão do Recibo"));
        montarRecibo(l, dados);
    } else {
        relatorio_.setTitle(QStringLiteral("Emissão do Aviso do Lançamento Contábil"));
        montarAviso(l, dados);
    }
}
