/*
 * Gathers the steps that cheque operations share inside a transaction the caller opens and ends:
 * nothing here commits or rolls back. Checks refuse by throwing ErroMovimentoConta, so they belong
 * before the first write of an operation. Row locks, numbering and postings use the company in
 * EmpresaAtual or the services that work on the caller's transaction.
 */
#include "treasury/cheques_comum.h"
#include "services/sistema.h"

#include "services/globais.h"
#include "services/lancamento_conta.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

void OperacaoCheque(db::Transaction& tr, const QString& savepoint, const QString& registro,
                    const std::function<void()>& passo)
{
    // The savepoint needs a running transaction, so one is made sure of before the first attempt.
    tr.ensureActive();
    repeticao::repetirNaTransacao(tr, savepoint, registro, passo);
}

std::unique_ptr<db::Query> TravarLinhaEmpresa(db::Transaction& tr, const QString& sql, int chave,
                                              const QString& registro)
{
    // The caller owns the query returned and should test it for an empty result, since a missing
    // row is not turned into an error here.
    return repeticao::abrirComTrava(
        tr, sql,
        [&](db::Query& q) {
            q.setInt("EMPRESA", EmpresaAtual);
            q.setInt("CHAVE", chave);
        },
        registro);
}

int ProximoNumeroEmpresa(db::Transaction& tr, const QString& tabela)
{
    return ProximoNumeroDaEmpresa(tr, tabela, EmpresaAtual);
}

void ConferirDatasInformadasCheque(const QDate& emissao, const QDate& vencimento)
{
    // The issue date is tested first, so with both dates missing only edtemissao is named. The
    // second argument is the object name of the field that receives the focus.
    if (!emissao.isValid())
        throw ErroMovimentoConta(QStringLiteral("Emissão do Cheque não Informado ou Inválido. Verifique..."),
                                 QStringLiteral("edtemissao"));
    if (!vencimento.isValid())
        throw ErroMovimentoConta(QStringLiteral("Data de Vencimento não Informado ou Inválido. Verifique..."),
                                 QStringLiteral("edtvencimento"));
}

void ConferirVencimentoCheque(const QDate& emissao, const QDate& vencimento)
{
    // Equal dates pass. Missing dates are left to ConferirDatasInformadasCheque, which should run
    // first: an invalid QDate compares as earlier than a valid one.
    if (emissao > vencimento)
        throw ErroMovimentoConta(QStringLiteral("Data de Vencimento não pode ser Menor que data de Emissão."),
                                 QStringLiteral("edtvencimento"));
}

void ConferirDataAposEmissao(const QDate& data, const QDate& emissao, const QString& vazia, const QString& anterior)
{
    if (!data.isValid())
        throw ErroMovimentoConta(vazia);
    // The issue date itself is accepted: for an issue on 10/03, 10/03 passes and 09/03 is refused.
    // Without a valid issue date there is nothing to compare with and the date passes.
    if (emissao.isValid() && data < emissao)
        throw ErroMovimentoConta(anterior);
}

void ConferirDataBaixaCheque(const QDate& data, const QDate& emissao)
{
    ConferirDataAposEmissao(data, emissao, QStringLiteral("Data da Baixa não Informada ou Inválida. Verifique..."),
                            QStringLiteral("Data da Baixa não pode ser menor que a data de emissão. Verifique"));
}

void LancarCheque(db::Transaction& tr, int conta, const QString& tipo, const QString& historico,
                  const QString& referencia, const QDate& data, double valor)
{
    // Tested after rounding, so a value such as 0.004, which rounds to 0.00, posts nothing.
    // Negative values are skipped too; the direction of the posting comes from `tipo`.
    if (conta <= 0 || os::roundMoney(valor) <= 0)
        return;
    LancarContaCorrente(tr, conta, historico, referencia, tipo, {},
                        data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                        os::roundMoney(valor), 0);
}
