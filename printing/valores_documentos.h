#pragma once
// The values of the text-printer documents, in the order their templates
// consume them (value 1 first). Rows come as column -> value maps, so the
// rules are tested without a database; the hubs read the rows and print.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Late interest of one open title as "0,00", or empty when none is due:
// days late count from the payment date when the title was paid on or after
// its due date, otherwise from the due date; interest is charged for all the
// days once they exceed the grace days (none with grace 0).
// Columns: R_VENCIMENTO, R_DATA_RECEBIMENTO (null: never paid), R_SALDO,
// TAXA_JUROS_MENSAL.
QString CalcularJurosTitulo(const QVariantMap& titulo, int jurosDiasAtrazo, const QDate& hoje);

// The amount in words and its two print lines: characters 1 to 44 and 45 to
// 161, each filled with " *" when short.
struct ValorExtensoDividido {
    QString extenso;
    QString linha1;
    QString linha2;
};
ValorExtensoDividido DividirValorExtenso(double valor);

// "0,00" without thousands, and "1.234,56" with them.
QString FormatarValor(double valor);
// A row's column as trimmed text (empty when null), and as "dd/MM/yyyy" from a
// date or date-time column (empty when null or invalid).
QString TextoColuna(const QVariantMap& linha, const QString& coluna);
QString DataColuna(const QVariantMap& linha, const QString& coluna);
QString FormatarValorMilhar(double valor, int decimais = 2);
// The plain text form of a number: decimal comma, no thousands, no
// trailing zeros ("1000,5").
QString TextoNumero(double valor);

// Statement of open titles: 6 header values, 9 per title, total and date.
QStringList ValoresTitulosAbertos(int cliente, const QVariantMap& cabecalho, const QList<QVariantMap>& titulos,
                                  int jurosDiasAtrazo, const QDate& hoje);

// One boleto; bb: "boleto_bb.kvp" (10 values), else "boleto_besc.kvp" (9).
QStringList ValoresBoleto(const QVariantMap& titulo, double juroAtrasoMensal, bool bb);

// One trade bill (18 values) from a row of RECEBER with the customer's
// columns (NOME_CLIENTE, NOME_CIDADE, the billing columns) and the title's
// total.
QStringList ValoresDuplicata(const QVariantMap& parcela, double total);
// The daily surcharge of a bill: monthly percent / 100 x value / 30, ",0.00".
QString AcrescimoDiarioDuplicata(double juroAtrasoMensal, double valor);

// The post-office form (11 values).
QStringList ValoresEbct(const QVariantMap& remessa, const QString& cidadeEmpresa, const QDate& hoje);
// Party table of the post-office form's addressee kind.
QString TabelaDestinatarioEbct(const QString& tipo);

// The pre-printed invoice (185 values). Notes: LEGISLACAO and
// OBSERVACAO_LEGISLACAO rows; titles: NUMERO, SEQ, VENCIMENTO, VALOR;
// items: the IT_NOTA columns the form prints.
inline constexpr int MaximoItensNotaFormulario = 8;
inline constexpr int MaximoTitulosNotaFormulario = 8;
inline constexpr int MaximoLegislacoesNotaFormulario = 3;
QStringList ValoresNotaFiscal(const QVariantMap& nota, const QList<QVariantMap>& legislacoes,
                              const QList<QVariantMap>& titulos, const QList<QVariantMap>& itens,
                              const QDateTime& agora);
// The legal notes the form prints: those with text, in their order.
QList<QVariantMap> LegislacoesComTexto(const QList<QVariantMap>& legislacoes);
// Empty when the invoice fits the form; otherwise why nothing is printed.
QString RecusaFormularioNota(int itens, int titulos, int legislacoes);
