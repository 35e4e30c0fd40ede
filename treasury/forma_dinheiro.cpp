/*
 * Checks that the cash payment form chosen in the company's parameters exists among the registered
 * payment forms, and builds the refusal text when it does not.
 */
#include "treasury/forma_dinheiro.h"

#include "platform/db/query.h"
#include "services/mensagens.h"
#include "services/parsis.h"

QString RecusaFormaPagamentoDinheiro(db::Transaction& tr, int empresa)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM FORMA_PAGAMENTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    // The parameter holds just a code, so the row itself is looked up in FORMA_PAGAMENTO; finding
    // it returns an empty string, which means there is no refusal.
    q.setInt(QStringLiteral("C"), ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO));
    q.open();
    if (!q.isEmpty())
        return {};
    return QStringLiteral("A Forma de Pagamento da cobrança com dinheiro não está configurada: o valor pago em "
                          "dinheiro não seria lançado na conta. Informe o campo ") +
           // One of several "Forma Pagto" there: named by the description beside it.
           OndeSeConfigura({{QStringLiteral("Forma Pagto"), QStringLiteral("Descrição da F. P. na Cobrança com Dinheiro"), {},
                             {QStringLiteral("Financeiro"), QStringLiteral("Situação Título e Forma Pagto")},
                             QStringLiteral("Configurações do Sistema...")}}) +
           QStringLiteral(" e grave novamente.");
}
