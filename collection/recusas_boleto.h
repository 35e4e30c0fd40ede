#pragma once
// The refusals of boleto issue, batches and returns that point at a setting:
// each keeps its own text and adds the screen, tab and field where the
// setting is made, as that screen shows them.
#include "collection/preenchimento_boleto.h"
#include "services/mensagens.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// Where a setting the collection reads is made, by "TABLE.COLUMN": the
// account registration (CONTA), the configuration screen (PARSIS), the
// collection instruction (INSTRUCAO_COBRANCA) and the payment form
// (FORMA_PAGAMENTO).
CampoNaTela CampoBoleto(const QString& tabelaColuna);
// Every setting with its place, in the order above.
const QList<QPair<QString, CampoNaTela>>& CamposBoleto();

// The chosen account does not issue boletos.
QString RecusaContaSemBoleto();
// The account's bank (`banco`, 0 when none) is not one the boletos serve.
QString RecusaBancoBoleto(int banco);
// No collection instruction of the company issues boletos; the support's
// phone line only when there is a phone.
QString RecusaInstrucaoSemBoleto(const QString& foneSuporte);
// No open title of the document has an instruction that issues boletos;
// `pagos`: the document's boleto titles are all settled, which is said as
// such (nothing is left to collect, no setting is missing).
QString RecusaTitulosSemBoleto(bool pagos = false);
// A batch whose account has no folder to send the file to the bank
// (DIRETORIO_BOLETO); empty when it has one.
QString RecusaPastaEnvioBoletos(const QVariantMap& conta);
// Where the configuration's payment form of `colunaParsis` is chosen, for
// the return's settlement that lacks it (`tipo` empty) or needs it of the
// type `tipo` ("Financeiro", "Contábil").
QString OndeFormaPagamentoRetorno(const QString& colunaParsis, const QString& tipo = {});
// The return's fees without a supplier on any of the return's accounts.
QString RecusaFornecedorDespesaBoleto(const QList<int>& contas);
// Where the return's account is looked for: bank, agency and account (the
// convênio for bank 104).
QString OndeContaRetorno(bool caixa);
// A refusal of the collection engine for a title of the bank, followed by
// the account fields the data it is about come from, for the use.
QString RecusaCobranca(const EvqCobranca& e, int banco, UsoBoleto uso);
