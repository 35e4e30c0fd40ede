#include "invoice/vencimentos_nota.h"

#include "invoice/nota_fiscal_venda.h"
#include "invoice/prazos_nota.h"
#include "invoice/titulos_pagar_nota.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/mensagens.h"
#include "services/parsis.h"

namespace vencimentos_nota {

namespace {

bool statusRecusaVencimento(const QString& status)
{
    return status == QLatin1String("Cancelada") || status == QLatin1String("NFE Inutilizada") ||
           status == QLatin1String("NFE Denegada");
}

// The commission of the commission-paying items, as a percentage of their
// value less discount.
double comissaoItens(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SUM((COALESCE(TOTAL, 0) - COALESCE(VALOR_DESCONTO, 0)) * "
                                   "PERCENTUAL_COMISSAO / 100) COMISSAO, SUM(COALESCE(TOTAL, 0) - "
                                   "COALESCE(VALOR_DESCONTO, 0)) BASE FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = :S "
                                   "AND NUMERO = :N AND PERCENTUAL_COMISSAO > 0"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    const double base = q.field(QStringLiteral("BASE")).asDouble();
    return base > 0 ? os::roundHalfAway(q.field(QStringLiteral("COMISSAO")).asDouble() / base * 100, 3) : 0.0;
}

double icmsDestinoItens(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SUM(VALOR_ICMS_INTER_DESTINO) FROM IT_NOTA WHERE EMPRESA = :E AND "
                                   "SERIE = :S AND NUMERO = :N"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("S"), serie);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    return q.field(0).asDouble();
}

int situacaoInstrucao(db::Transaction& tr, int empresa, int instrucao)
{
    db::Query q(tr, QStringLiteral("SELECT SITUACAO_TITULO FROM INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND "
                                   "CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), instrucao);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

} // namespace

std::optional<DocumentoVencimento> PrepararVencimentos(NotaFiscalVenda& nota,
                                                       const std::function<int()>& escolherFornecedor)
{
    db::EditableDataset& h = nota.query1;
    const int numero = h.field(QStringLiteral("NUMERO")).asInt();
    if (h.isEditing())
        h.cancel();
    if (numero <= 0 || !nota.AbrirCabecalho(numero)) {
        MensagemAtencao(QStringLiteral("Nota Fiscal não Informado ou Inexistente. Verifique..."));
        nota.Limpar();
        return std::nullopt;
    }
    auto f = [&h](const char* c) { return h.field(QLatin1String(c)); };
    const QString status = f("STATUS").asString();
    // An own entry invoice owes a supplier: it goes straight to the form.
    const bool entradaPropria =
        f("NOTA_FISCAL_IMPORTACAO").asString() == QLatin1String("2") && f("NOTA_ENTRADA").asString() == QLatin1String("2");
    if (entradaPropria && Confirmar(QStringLiteral("Deseja gerar os títulos a pagar da NF-e de entrada?")) &&
        !titulos_pagar_nota::GerarTitulosPagarNotaEntrada(nota, escolherFornecedor))
        return std::nullopt;
    if (!entradaPropria && statusRecusaVencimento(status)) {
        MensagemAtencao(QStringLiteral("A Nota Fiscal Nº ") + QString::number(numero) +
                        QStringLiteral(" encontra-se com o Status \"") + status +
                        QStringLiteral("\". Impossível Gerar os Vencimentos da Nota Fiscal."));
        return std::nullopt;
    }
    if (!entradaPropria && !prazos_nota::VerificarPrazosVencimento(nota))
        return std::nullopt;
    DocumentoVencimento d;
    d.chave = {nota.empresa(), QStringLiteral("NF"), f("CLIENTE").asInt(), numero, f("SERIE").asInt()};
    d.emissao = f("EMISSAO").asDate();
    d.representante = f("REPRESENTANTE").asInt();
    d.centroCusto = f("CENTRO_CUSTO").asInt();
    d.planoContas = f("PLANO_CONTAS").asString();
    d.instrucaoCobranca = f("INSTRUCAO_COBRANCA").asInt();
    d.referencia = QStringLiteral("NF ") + f("SERIE").asString() + QStringLiteral("/") + QString::number(numero);
    if (ParametroAtivo(QStringLiteral("GRAVA_NUMERO_PED_CLI_RECEBER")) &&
        !f("ORDEM_COMPRA_PEDIDO").asString().trimmed().isEmpty())
        d.referencia += QStringLiteral(" PED. ") + f("ORDEM_COMPRA_PEDIDO").asString();
    d.notaPendente = status == QLatin1String("Pendente") || status == QLatin1String("NFE Gerada");

    QList<int> dias;
    bool aPrazo = false;
    for (int i = 1; i <= 16; ++i) {
        dias << h.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).asInt();
        aPrazo = aPrazo || dias.last() > 0;
    }
    db::Transaction& tr = nota.trgeral;
    tr.ensureActive();
    d.situacaoTitulo = situacaoInstrucao(tr, d.chave.empresa, d.instrucaoCobranca);
    d.valorTotal = aPrazo && !entradaPropria ? f("TOTAL").asDouble() : 0.0;
    if (aPrazo && !entradaPropria && ParametroAtivo(QStringLiteral("GERA_ICMS_PRIMEIRA_PARCELA")))
        d.valorTotal = os::roundHalfAway(d.valorTotal + icmsDestinoItens(tr, d.chave.empresa, d.chave.serie, numero), 2);
    d.percentualComissao = comissaoItens(tr, d.chave.empresa, d.chave.serie, numero);
    if (entradaPropria)
        return d;

    const TabelaParcelas modo =
        ModoTabelaParcelas(ParametroAtivo(QStringLiteral("GERAR_FINANCEIRO_AUTORIZA_NOTA")), status);
    // Titles left under another customer would stand beside a second set.
    if (const int outro = ClienteOutrasParcelas(tr, modo, d.chave)) {
        MensagemAtencao(QStringLiteral("A Nota Fiscal possui títulos do Cliente ") + QString::number(outro) +
                        QStringLiteral(". Exclua-os antes de gerar os vencimentos."));
        return std::nullopt;
    }
    db::Transaction escrita(nota.trgeral.database(), {"read_committed", "rec_version", "nowait"});
    if (VerificarParcelasGeradas(escrita, modo, d.chave)) {
        AtualizarComissaoParcelas(escrita, modo, d.chave, d.representante, f("TIPO_COMISSAO").asString(),
                                  d.percentualComissao);
    } else if (d.valorTotal > 0) {
        PadroesParcelas p;
        p.emissao = d.emissao;
        p.referencia = d.referencia;
        p.vendedor = d.representante;
        p.banco = f("BANCO").asInt();
        p.instrucaoCobranca = d.instrucaoCobranca;
        p.situacaoTitulo = d.situacaoTitulo;
        p.centroCusto = ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO")) ? d.centroCusto : 0;
        p.planoContas = d.planoContas;
        p.tipoComissao = f("TIPO_COMISSAO").asString();
        p.comissao = d.percentualComissao;
        p.taxaJurosMensal = ParsisEmpresaAtual().duplo(parsis::Coluna::JURO_ATRAZO_MENSAL);
        GeradorParcelasNota::Gravar(escrita, modo, d.chave,
                                    GeradorParcelasNota::Calcular(d.emissao, d.valorTotal,
                                                                  f("VALOR_ENTRADA").asDouble(), dias),
                                    p);
    }
    escrita.commit();
    return d;
}

} // namespace vencimentos_nota
