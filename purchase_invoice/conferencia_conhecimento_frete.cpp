#include "purchase_invoice/conferencia_conhecimento_frete.h"

#include "treasury/baixa_pagar.h"
#include "treasury/titulos_pagar.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/repeticao.h"

namespace conferencia_frete {
namespace banco_conferencia {

const QString Conferido = QStringLiteral("Conferido");

QString mensagemConferido(int numero)
{
    return QStringLiteral("O Nº Conhecimento Frete %1 já foi Conferido. Impossível alterar o registro. Verifique...")
        .arg(numero);
}

QString mensagemPago(int numero)
{
    return QStringLiteral("O Nº Conhecimento Frete %1 possui pagamentos. Verifique...").arg(numero);
}

// The bill's own title has a payment (a paid amount or a payment line).
bool tituloProprioPago(db::Transaction& tr, int fornecedor, int nota, const QString& serie)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT FIRST 1 1 FROM PAGAR P WHERE P.EMPRESA = :EMPRESA AND P.DOCUMENTO = 'NF' AND "
                        "P.FORNECEDOR = :FORNECEDOR AND P.NUMERO = :NUMERO AND P.SERIE = :SERIE AND P.SEQ = 1 AND "
                        "(COALESCE(P.VALOR_PAGO, 0) > 0 OR EXISTS (SELECT 1 FROM IT_PAGAR I WHERE I.EMPRESA = "
                        "P.EMPRESA AND I.DOCUMENTO = P.DOCUMENTO AND I.FORNECEDOR = P.FORNECEDOR AND I.NUMERO = "
                        "P.NUMERO AND I.SERIE = P.SERIE AND I.SEQ = P.SEQ))"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("FORNECEDOR", fornecedor);
    q.setInt("NUMERO", nota);
    q.setString("SERIE", serie);
    q.open();
    return !q.isEmpty();
}

const QString ColunasConhecimento = QStringLiteral(
    "SELECT NUMERO, NOTA, SERIE, FORNECEDOR, CNPJ_CPF_FORNECEDOR, EMISSAO, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, "
    "TOTAL, PLANO_CONTAS, TIPO_NOTA_CONHECIMENTO_FRETE, STATUS_CONHECIMENTO_FRETE FROM ENTRADA ");

} // namespace banco_conferencia

using namespace banco_conferencia;

ConhecimentoLido LerConhecimentoFrete(db::Transaction& tr, int numero, const QString& cnpjTransportadora, int entrada)
{
    tr.ensureActive();
    ConhecimentoLido r;
    db::Query q(tr, ColunasConhecimento
                        + QStringLiteral("WHERE EMPRESA = :EMPRESA AND NOTA = :NOTA AND "
                                         "SUBSTRING(CNPJ_CPF_FORNECEDOR FROM 1 FOR 10) = :RAIZ ORDER BY NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NOTA", numero);
    q.setString("RAIZ", RaizCnpj(cnpjTransportadora));
    q.open();
    if (q.isEmpty()) {
        r.mensagem = QStringLiteral("Nº do Conhecimento de Frete não Encontrado. Verifique...");
        return r;
    }
    // The entry chosen among them; else the one row; else the rows of the
    // carrier's own CNPJ/CPF: one is taken, several are offered.
    QList<int> exatas;
    const bool unica = q.recordCount() == 1;
    for (q.first(); !q.eof(); q.next()) {
        const int numeroEntrada = q.field("NUMERO").asInt();
        if (entrada > 0 ? numeroEntrada == entrada
                        : unica || q.field("CNPJ_CPF_FORNECEDOR").asString() == cnpjTransportadora)
            exatas << numeroEntrada;
    }
    if (exatas.isEmpty()) {
        r.mensagem = entrada > 0
                         ? QStringLiteral("Nº do Conhecimento de Frete não Encontrado. Verifique...")
                         : QStringLiteral("Mais de um Conhecimento de Frete com o Nº %1. Informe o CNPJ da filial.")
                               .arg(numero);
        return r;
    }
    if (exatas.size() > 1) {
        r.entradas = exatas;
        r.mensagem = QStringLiteral("Mais de um Conhecimento de Frete com o Nº %1 para o CNPJ/CPF %2. Escolha o "
                                    "Conhecimento de Frete.")
                         .arg(numero)
                         .arg(cnpjTransportadora);
        return r;
    }
    for (q.first(); q.field("NUMERO").asInt() != exatas.first(); q.next()) {
    }
    if (q.field("STATUS_CONHECIMENTO_FRETE").asString() == Conferido) {
        r.mensagem = mensagemConferido(numero);
        return r;
    }
    if (tituloProprioPago(tr, q.field("FORNECEDOR").asInt(), numero, q.field("SERIE").asString())) {
        r.mensagem = mensagemPago(numero);
        return r;
    }
    r.encontrado = true;
    r.linha = {numero, q.field("CNPJ_CPF_FORNECEDOR").asString(), q.field("TOTAL").asDouble(),
               q.field("PLANO_CONTAS").asString(), q.field("TIPO_NOTA_CONHECIMENTO_FRETE").asString(),
               q.field("NUMERO").asInt()};
    r.emissao = q.field("EMISSAO").asDate();
    r.aliquotaIcms = q.field("ALIQUOTA_ICMS").asDouble();
    r.baseIcms = q.field("BASE_ICMS").asDouble();
    r.valorIcms = q.field("VALOR_ICMS").asDouble();
    return r;
}

int GravarConferenciaFrete(db::Transaction& tr, const CabecalhoConferencia& c, const QList<LinhaConferencia>& linhas)
{
    tr.ensureActive();
    const double total = TotalConferencia(linhas);
    if (linhas.isEmpty())
        throw ErroPagar(QStringLiteral("Nenhum Conhecimento de Frete informado. Verifique..."));
    if (c.desconto >= total)
        throw ErroPagar(QStringLiteral(
            "O Valor do Desconto encontra-se Maior que o Valor Total dos Conhecimentos. Verifique..."));
    const QList<TituloConferencia> titulos = AgruparTitulosConferencia(linhas, c.desconto);

    const Parsis& parsis = ParsisEmpresaAtual();
    const bool usaCentroCusto = parsis.ativo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO"));
    const auto titulo = [&](int numero, int seq) {
        const TituloConferencia& t = titulos[seq - 1];
        TituloPagarNovo n;
        n.empresa = EmpresaAtual;
        n.chave = {QStringLiteral("FF"), c.transportadora, numero, QStringLiteral("1"), seq};
        n.emissao = c.emissao;
        n.hora = AgoraEstacao().time().toString(QStringLiteral("hh:mm"));
        n.vencimento = c.vencimento;
        n.dias = static_cast<int>(c.emissao.daysTo(c.vencimento));
        n.valor = t.valor;
        n.referencia = ReferenciaConferencia(numero, c.documento);
        n.planoContas = t.planoContas;
        n.situacaoTitulo = 1;
        if (usaCentroCusto)
            n.centroCusto = parsis.valor(t.tipoNota == QLatin1String("Venda") ? QStringLiteral("CENTRO_CUSTO_FRETE_VENDA")
                                                                                : QStringLiteral("CENTRO_CUSTO_FRETE_COMPRA"))
                                .toInt();
        InserirTituloPagar(tr, n);
    };

    // The number is the company's highest "FF" plus one, taken at the insert.
    int numero = 0;
    repeticao::repetirNaTransacao(tr, QStringLiteral("NUMERO_FF"), QStringLiteral("Conhecimento de Frete"), [&] {
        db::Query m(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM PAGAR WHERE EMPRESA = :EMPRESA AND "
                                       "DOCUMENTO = 'FF'"));
        m.setInt("EMPRESA", EmpresaAtual);
        m.open();
        numero = m.field(0).asInt();
        titulo(numero, 1);
    });
    for (int seq = 2; seq <= titulos.size(); ++seq)
        titulo(numero, seq);

    for (const LinhaConferencia& l : linhas) {
        // The bill listed, by its own entry: another of its number and carrier
        // (another series or model) is never the one marked.
        db::Query q(tr, ColunasConhecimento
                            + QStringLiteral("WHERE EMPRESA = :EMPRESA AND NUMERO = :ENTRADA AND NOTA = :NOTA WITH LOCK"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("ENTRADA", l.entrada);
        q.setInt("NOTA", l.numero);
        q.open();
        if (q.isEmpty())
            throw ErroPagar(QStringLiteral("Nº do Conhecimento de Frete não Encontrado. Verifique..."));
        if (q.field("STATUS_CONHECIMENTO_FRETE").asString() == Conferido)
            throw ErroPagar(mensagemConferido(l.numero));
        const int fornecedor = q.field("FORNECEDOR").asInt();
        const QString serie = q.field("SERIE").asString();
        // The bill's own title is read under the lock a payment takes: a
        // payment another station is making is waited for and then seen.
        const ChaveTituloPagar proprio{QStringLiteral("NF"), fornecedor, l.numero, serie, 1};
        bool temProprio = false;
        repeticao::repetirNaTransacao(tr, QStringLiteral("TITULO_CONHECIMENTO"),
                                      QStringLiteral("Título a Pagar NF %1 Parc. 1").arg(l.numero), [&] {
                                          temProprio = LerTituloPagar(tr, proprio).has_value();
                                          if (temProprio)
                                              TravarTituloPagar(tr, proprio, nullptr);
                                      });
        if (tituloProprioPago(tr, fornecedor, l.numero, serie))
            throw ErroPagar(mensagemPago(l.numero));
        db::Query u(tr, QStringLiteral("UPDATE ENTRADA SET STATUS_CONHECIMENTO_FRETE = :STATUS, "
                                       "NUMERO_CONHECIMENTO_FRETE = :TITULO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        u.setString("STATUS", Conferido);
        u.setInt("TITULO", numero);
        u.setInt("EMPRESA", EmpresaAtual);
        u.setInt("NUMERO", q.field("NUMERO").asInt());
        u.execute();
        db::Query d(tr, QStringLiteral("DELETE FROM PAGAR WHERE EMPRESA = :EMPRESA AND DOCUMENTO = 'NF' AND "
                                       "FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = 1 "
                                       "AND COALESCE(VALOR_PAGO, 0) <= 0"));
        d.setInt("EMPRESA", EmpresaAtual);
        d.setInt("FORNECEDOR", fornecedor);
        d.setInt("NUMERO", l.numero);
        d.setString("SERIE", serie);
        if (d.execute() != 1 && temProprio)
            throw ErroPagar(mensagemPago(l.numero));
    }
    return numero;
}

} // namespace conferencia_frete
