/*
 * Turns purchase invoices and expenses into printed payment orders. LerDocumentoOrdemPagamento
 * reads one document of the current company inside the caller's transaction.
 * RelatorioOrdensPagamento takes a list of such rows and needs no transaction of its own. Its
 * constructor first writes each row into fonte_ as mostly finished text, then lays out the bands,
 * whose fields find their data by column name. A column renamed in fonte_ must therefore be
 * renamed in the layout too.
 */
#include "payables/ordem_pagamento.h"

#include "frames/formularios.h"
#include "frames/relatorio_base.h"
#include "treasury/regras_pagar.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

std::optional<LinhaOrdemPagamento> LerDocumentoOrdemPagamento(db::Transaction& tr, bool notaFiscal, int numero)
{
    if (numero < 1)
        return std::nullopt;
    // Both queries answer the amount as VALOR (ENTRADA calls it TOTAL), so the reads below serve
    // either table. The LEFT JOIN keeps a document whose supplier is not registered. NOTA and
    // SERIE exist in the invoice query only.
    db::Query q(tr, notaFiscal ? QStringLiteral("SELECT E.NUMERO, E.EMISSAO, E.TOTAL VALOR, E.FORNECEDOR, F.NOME "
                                                "NOME_FORNECEDOR, E.NOTA, E.SERIE FROM ENTRADA E LEFT JOIN FORNECEDOR F "
                                                "ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR WHERE "
                                                "E.EMPRESA = :EMPRESA AND E.NUMERO = :NUMERO")
                               : QStringLiteral("SELECT D.NUMERO, D.EMISSAO, D.VALOR, D.FORNECEDOR, F.NOME "
                                                "NOME_FORNECEDOR FROM DESPESA D LEFT JOIN FORNECEDOR F ON F.EMPRESA = "
                                                "D.EMPRESA AND F.CADASTRO = D.FORNECEDOR WHERE D.EMPRESA = :EMPRESA "
                                                "AND D.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto nulo = [&q](const char* c) { return q.field(QLatin1String(c)).isNull(); };
    LinhaOrdemPagamento l;
    l.documento = notaFiscal ? QStringLiteral("NF") : QStringLiteral("DS");
    l.numero = q.field("NUMERO").asInt();
    l.emissao = nulo("EMISSAO") ? QDate() : q.field("EMISSAO").asDate();
    // Rounded once here, because the printed figure, the amount in words and the final total all
    // start from this value.
    l.valor = nulo("VALOR") ? 0 : os::roundMoney(q.field("VALOR").asDouble());
    l.fornecedor = nulo("FORNECEDOR") ? 0 : q.field("FORNECEDOR").asInt();
    l.nomeFornecedor = nulo("NOME_FORNECEDOR") ? QString() : q.field("NOME_FORNECEDOR").asString();
    if (notaFiscal) {
        l.numeroNota = nulo("NOTA") ? 0 : q.field("NOTA").asInt();
        l.serieNota = nulo("SERIE") ? QString() : q.field("SERIE").asString();
    }
    return l;
}

// relatorio_ is given the address of fonte_, which the class declares first, so the source is
// built before the report and destroyed after it.
RelatorioOrdensPagamento::RelatorioOrdensPagamento(const QList<LinhaOrdemPagamento>& linhas)
    : fonte_({QStringLiteral("DOCUMENTO"), QStringLiteral("NUMERO"), QStringLiteral("NOTA"), QStringLiteral("EMISSAO"),
              QStringLiteral("VALOR"), QStringLiteral("FORNECEDOR"), QStringLiteral("EXTENSO")})
{
    for (const LinhaOrdemPagamento& l : linhas) {
        const QString tipo = l.documento == QLatin1String("NF") ? QStringLiteral("Nota Fiscal de Compra")
                                                                 : QStringLiteral("Despesa");
        // Invoice 1234 of series 1 gives "Nota Fiscal Nº 1234  Série 1"; an expense, or an invoice
        // without a number, gives an empty text.
        const QString nota = l.documento == QLatin1String("NF") && l.numeroNota > 0
                                 ? QStringLiteral("Nota Fiscal Nº %1  Série %2").arg(l.numeroNota).arg(l.serieNota)
                                 : QString();
        // Values go by position, in the order of the columns named in the initializer. VALOR alone
        // stays a number, for its mask and the sum in the summary.
        fonte_.addRow({tipo, QString::number(l.numero), nota,
                       l.emissao.isValid() ? l.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(), l.valor,
                       QStringLiteral("%1 - %2").arg(l.fornecedor).arg(l.nomeFornecedor),
                       EscreverValorExtenso(l.valor)});
    }
    relatorio_.setDataSource(&fonte_);
    relatorio_.setTitle(QStringLiteral("Emissão das Ordens de Pagamento"));
    relatorio_.setPaperCode(9); // A4
    report::Layout& l = relatorio_.layout();
    l.font = report::defaultFont(9);
    const double largura = l.width();
    constexpr double Altura = 15;
    const QString empresa = ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO);

    // One framed order per document.
    report::Band& d = l.detail;
    // y is the top of the next element; each block moves it down by its own height plus a gap.
    double y = 6;
    d.addLabel({8, y, largura - 16, 20}, QStringLiteral("ORDEM DE PAGAMENTO"), Qt::AlignHCenter).setBold().setPointSize(14);
    y += 22;
    d.addLabel({8, y, largura - 16, Altura}, empresa, Qt::AlignHCenter);
    y += Altura + 6;
    d.addLine(y, 8, largura - 8);
    y += 6;
    // Each call prints one row and lowers y by 18 (15 + 3), so the order of the calls is the order
    // on paper.
    const auto linha = [&](const QString& rotulo, const QString& campo, const QString& mascara = QString()) {
        d.addLabel({8, y, 120, Altura}, rotulo);
        d.addField({130, y, largura - 138, Altura}, campo, mascara).setBold();
        y += Altura + 3;
    };
    linha(QStringLiteral("Documento......:"), QStringLiteral("DOCUMENTO"));
    linha(QStringLiteral("Nº Interno.....:"), QStringLiteral("NUMERO"));
    // Its row is kept even when NOTA is empty, so every order has the same height.
    linha(QString(), QStringLiteral("NOTA"));
    linha(QStringLiteral("Emissão........:"), QStringLiteral("EMISSAO"));
    linha(QStringLiteral("Fornecedor.....:"), QStringLiteral("FORNECEDOR"));
    linha(QStringLiteral("Valor R$.......:"), QStringLiteral("VALOR"), QStringLiteral(",0.00"));
    d.addLabel({8, y, 120, Altura}, QStringLiteral("Valor por Extenso:"));
    d.addMemo({130, y, largura - 138, Altura}, QStringLiteral("EXTENSO"));
    // Moves down 54: two text heights for the words and 24 for the signatures.
    y += 2 * Altura + 24;
    d.addLine(y, 8, largura / 2 - 12);
    d.addLine(y, largura / 2 + 12, largura - 8);
    d.addLabel({8, y + 2, largura / 2 - 20, Altura}, QStringLiteral("Autorizado por"), Qt::AlignHCenter);
    d.addLabel({largura / 2 + 12, y + 2, largura / 2 - 20, Altura}, QStringLiteral("Recebido por"), Qt::AlignHCenter);
    y += Altura + 8;
    // Drawn last because only now is y the full height: 240 with the present rows, which makes the
    // band 252 with the gap between orders.
    d.addBox({0, 0, largura, y});
    d.height = y + 12;

    report::Band& s = l.summary;
    s.addLabel({0, 4, largura - 130, Altura}, QStringLiteral("Total das Ordens de Pagamento ==>"), Qt::AlignRight).setBold();
    s.addTotal({largura - 125, 4, 125, Altura}, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"))
        .setBold();
    s.height = Altura + 8;
    MontarRodapePadrao(l);
}
