#include "collection/tarifa_retorno.h"

#include "collection/recusas_boleto.h"
#include "treasury/baixa_pagar.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/repeticao.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

DespesaContaRetorno LerDespesaContaRetorno(db::Transaction& tr, const QList<int>& contas)
{
    for (int conta : contas) {
        db::Query q(tr, QStringLiteral("SELECT FORNECEDOR_DESPESA, CENTRO_CUSTO_DESPESA, PLANO_CONTAS_DESPESA FROM "
                                       "CONTA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CADASTRO", conta);
        q.open();
        if (q.isEmpty() || q.field("FORNECEDOR_DESPESA").isNull() || q.field("FORNECEDOR_DESPESA").asInt() <= 0)
            continue;
        DespesaContaRetorno d;
        d.fornecedor = q.field("FORNECEDOR_DESPESA").asInt();
        d.centroCusto = q.field("CENTRO_CUSTO_DESPESA").asInt();
        d.planoContas = q.field("PLANO_CONTAS_DESPESA").asString();
        return d;
    }
    throw ErroTarifaRetorno(RecusaFornecedorDespesaBoleto(contas));
}

int GravarTarifasRetorno(db::Transaction& tr, const QList<int>& contas, double tarifas, int contaBaixa,
                         const QDateTime& agora)
{
    const DespesaContaRetorno despesa = LerDespesaContaRetorno(tr, contas);
    const int forma = ParsisEmpresaAtual().inteiro(parsis::Coluna::FORMA_PAGAMENTO_BOLETO);
    const QString hora = agora.time().toString(QStringLiteral("hh:mm"));
    int numero = 0;
    // Two stations may draw the same next number: the insert of the second
    // fails on the key and its attempt is made again with the next one.
    repeticao::repetirNaTransacao(tr, QStringLiteral("TARIFA_RETORNO"),
                                  QStringLiteral("Tarifas Banco do Fornecedor %1").arg(despesa.fornecedor), [&] {
        db::Query q(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM PAGAR WHERE EMPRESA = :EMPRESA AND "
                                       "DOCUMENTO = 'TR' AND FORNECEDOR = :FORNECEDOR"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("FORNECEDOR", despesa.fornecedor);
        q.open();
        numero = q.field(0).asInt();

        NovoTituloPagar novo;
        novo.titulo.empresa = EmpresaAtual;
        novo.titulo.chave = {QStringLiteral("TR"), despesa.fornecedor, numero, QStringLiteral("1"), 1};
        novo.titulo.emissao = agora.date();
        novo.titulo.hora = hora;
        novo.titulo.vencimento = agora.date();
        novo.titulo.valor = tarifas;
        novo.titulo.referencia = QStringLiteral("Tarifas Banco");
        novo.titulo.planoContas = despesa.planoContas;
        novo.titulo.centroCusto = despesa.centroCusto;
        novo.titulo.situacaoTitulo = 1;
        ItemPagar item;
        item.item = 1;
        item.data = agora.date();
        item.hora = hora;
        item.valor = tarifas;
        item.conta = contaBaixa;
        item.formaPagamento = forma;
        novo.pagamento = item;
        novo.textos = {QStringLiteral("Tarifas Banco TR %1").arg(numero), QStringLiteral("Tarifas Banco")};
        GravarNovoTituloPagar(tr, novo);
    });
    return numero;
}
