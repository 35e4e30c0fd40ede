#pragma once
// Small business questions several screens share: the label model, the
// SPED participant code, price-list price and freight, committed
// commissions, the next EAN-13 code, cheque printing, the credit limit and
// the payables item numbers.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

#include <functional>

namespace db {
class Transaction;
}

// The label model chosen by SelecionarModeloEtiqueta, read by the label screens.
inline QString ModeloEtiqueta;
inline int ColunasEtiqueta = 0;
inline QString PortaEtiqueta;
void ReiniciarModeloEtiqueta();

// Shows the label-model lookup modally (search text cleared, nothing chosen
// yet) and answers the chosen model's CADASTRO, 0 when none was chosen. Set
// by the label-printing subsystem; unset, nothing can be chosen among several.
inline std::function<int()> ConsultarModeloEtiqueta;

// True when a label model was chosen (the only active one, or the one picked
// in the lookup when there are several); the model is in the globals above.
bool SelecionarModeloEtiqueta();

// The digits, commas and asterisks of the text, in their order.
QString FiltrarDigitosVirgulaAsterisco(const QString& texto);

// The customer's SPED participant code: the one stored on the customer of
// that company with that CNPJ/CPF (or, with an empty CNPJ/CPF, on the
// customer of that code), else the next value of the company's generator
// PARTICIPANTE_SPED_FISCAL_nnn. With neither a CNPJ/CPF nor a customer it
// answers 0 and draws nothing. The caller stores the code.
int ObterParticipanteSped(int empresa, const QString& cnpjCpf, int cliente = 0);

// The product's row of a price list of the current company, with the list's
// packaging amount; nothing when the list has no row for it.
struct LinhaListaPreco {
    double precoVenda = 0, valorEmbalagem = 0, valorFrete = 0;
};
std::optional<LinhaListaPreco> LerLinhaListaPreco(int produto, int lista);

// Price of the product under the price list (the normal price when the
// company does not use lists or no list is given). Packaging "SIM" (any
// case) adds the list's packaging amount. A product missing from the list
// asks whether the normal price is to be used (no: 0).
double ObterPrecoTabelaVenda(int produto, const QString& descricao, int lista, double precoNormal,
                             const QString& embalagem);
// Freight per unit of the product under the price list; 0 when none.
double ObterFreteTabelaVenda(int produto, const QString& descricao, int lista);

// True when a matching receivable title (or one of its settlements) has its
// commission committed and the company does not let committed commissions
// change. An empty kind and zero number, series and sequence match every
// title of the company.
// Commission kinds of titles and the status of a credited commission.
inline const QString TipoComissaoFatura = QStringLiteral("Fatura");
inline const QString TipoComissaoPrimeiraParcela = QStringLiteral("Liquidação 1ª Parcela");
inline const QString TipoComissaoLiquidacao = QStringLiteral("Liquidação");
inline const QString TipoComissaoLiquidacaoIntegral = QStringLiteral("Liquidação Integral");
inline const QString StatusComissaoCreditado = QStringLiteral("Creditado");

// A title's number is the customer's for most kinds (duplicates, slips,
// cheques): a caller that has the customer of the title names it, so another
// customer's title of that number is not taken for it.
bool VerificarComissaoEmpenhada(const QString& documento, int numero, int serie, int seq, int cliente = 0);

// A commission the representative's payable already holds ("Empenhado"),
// or that was paid ("Liquidado") or cancelled, keeps what earned it: the
// refusal of undoing a receivable payment (`item` > 0: that line; 0: every
// line and the title's own commission, before the title goes), whatever
// PERMITE_ALTERAR_COMIS_EMPENHADA says (that switch lets commission values
// change, not receipts be undone). `seq` 0: every instalment. Empty when
// nothing holds it. Read in the caller's transaction.
// `alterar`: the settlement is to change, not go.
QString RecusaComissaoComprometida(db::Transaction& tr, const QString& documento, int cliente, int numero, int serie,
                                   int seq, int item, bool alterar = false);

// The commission base one settlement of a title earns: the amount paid less
// its interest, no more than what is left of the title's base after the
// bases of its earlier settlements, never below 0 (3 decimals).
double BaseComissaoLiquidacao(double valor, double juros, double baseTitulo, double baseCreditada);

// Late interest of a title. The monthly rate (TAXA_JUROS_MENSAL, JURO_ATRAZO_MENSAL) is a
// percentage a month; a day late costs a thirtieth of it, the figure the printed boleto and the
// duplicate announce. JurosAtrasoDia: one day on `valor`, unrounded (the layouts print it at
// two or three decimals). JurosAtraso: `dias` days on `valor`, rounded once half away from zero
// to the cent; no days (or fewer than none) cost nothing.
double JurosAtrasoDia(double taxaMensal, double valor);
double JurosAtraso(double taxaMensal, double valor, long long dias);

// Check digit of twelve digits (weights 1 and 3).
int DigitoVerificadorEan13(const QString& dozeDigitos);

// Prints a cheque on the company's cheque printer. False when the company
// has no supported printer, or (after a message) when printing failed.
bool ImprimirCheque(const QString& banco, const QString& cidade, const QString& favorecido, const QDate& data,
                    double valor);
// The bytes the cheque printer receives for one cheque: bank, payee, city,
// date, and the value, whose command prints it. The printer answers ACK
// when the cheque is done.
QByteArray ComandosImpressaoCheque(const QString& banco, const QString& cidade, const QString& favorecido,
                                   const QDate& data, double valor);
// Pause after the printer is released (ms); tests shorten it.
inline int EsperaLiberacaoImpressoraChequeMs = 400;
// How long the printer's answer is awaited (ms).
inline int EsperaRespostaImpressoraChequeMs = 3000;
// Sets CHEQUE_EMITIDO.IMPRESSO = "2" and commits the general transaction retaining.
void MarcarChequeImpresso(int empresa, int numero);

// Empty, or the message to show when the customer's open balance plus the
// new title exceeds the customer's credit limit (none when the limit is 0).
QString VerificarLimiteCredito(int cliente, double valorTitulo);

// Highest ITEM used by the settlements of a payable instalment, cash and
// cheque lines together (0 when none); the next line takes this + 1.
int ProximoItemPagar(db::Transaction& transacao, const QString& documento, const QString& serie, int fornecedor,
                     int numero, int seq);
// Same over one table: "IT_PAGAR" or "IT_PAGAR_CHEQUE_RECEBIDO".
int ProximoItemTabela(db::Transaction& transacao, const QString& tabela, const QString& documento,
                      const QString& serie, int fornecedor, int numero, int seq);
