/*
 * Turns a sales invoice's payment terms into receivable titles, or refreshes the commission of
 * instalments it already has. The header and items are first read into a NotaTitulos and the
 * titles computed on the invoice's own transaction. A second transaction then locks the invoice
 * row, checks its status again, and does all the writing. Refusals found there roll back before
 * their message is shown, so the lock is not held while the user reads it.
 */
#include "invoice/titulos_nota_venda.h"

#include "invoice/nota_fiscal_venda.h"
#include "platform/db/query.h"
#include "services/repeticao.h"
#include "services/funcoes_negocio.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "treasury/forma_dinheiro.h"

#include <algorithm>

namespace titulos_nota_venda {

namespace {

// The collection instruction's commission reduction, 0 when it has none.
double descontoComissaoInstrucao(db::Transaction& tr, int empresa, int instrucao)
{
    // An instruction code of zero or below counts as none, so no query is run.
    if (instrucao <= 0)
        return 0;
    db::Query q(tr, QStringLiteral("SELECT DESCONTA_PERCENTUAL_COMISSAO, PERCENTUAL_COMISSAO_DESCONTO FROM "
                                   "INSTRUCAO_COBRANCA WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("C"), instrucao);
    q.open();
    // Only the flag value "2" turns the reduction on; a missing instruction row gives 0 as well.
    if (q.isEmpty() || q.field(0).asString() != QLatin1String("2"))
        return 0;
    // A negative percentage is raised to zero: a stored -5 comes back as 0, so the caller never
    // receives a negative reduction.
    return std::max(0.0, q.field(1).asDouble());
}

// Amounts and due days come from the open header query, while the items are looked up by the key
// in d. Both must therefore name the same invoice, or the totals and the items would not belong
// together.
NotaTitulos lerNotaTitulos(NotaFiscalVenda& nota, const DocumentoVencimento& d)
{
    auto f = [&nota](const char* c) { return nota.query1.field(QLatin1String(c)); };
    NotaTitulos n;
    n.emissao = d.emissao;
    n.totalProduto = f("TOTAL_PRODUTO").asDouble();
    n.despesa = f("VALOR_DESPESA").asDouble();
    n.frete = f("VALOR_FRETE").asDouble();
    n.seguro = f("VALOR_SEGURO").asDouble();
    n.ipi = f("VALOR_IPI").asDouble();
    n.substituicao = f("VALOR_SUBSTITUICAO_TRIBUTARIA").asDouble();
    n.desconto = f("VALOR_DESCONTO").asDouble();
    n.valorEntrada = f("VALOR_ENTRADA").asDouble();
    // The columns run from DIAS_01 to DIAS_16, padded to two digits, so 3 reads DIAS_03. Unused
    // days stay in the list, which keeps each one's position.
    for (int i = 1; i <= 16; ++i)
        n.dias << nota.query1.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).asInt();
    n.tipoComissao = f("TIPO_COMISSAO").asString();
    // An operation that is not found counts as one that generates no titles.
    db::Query& natureza = nota.AbrirNaturezaOperacao(f("NATUREZA_OPERACAO").asString());
    n.naturezaGeraDuplicata =
        !natureza.isEmpty() && natureza.field(QStringLiteral("GERA_DUPLICATA")).asString() == QLatin1String("2");
    n.itens = LerItensTitulosNota(nota.trgeral, d.chave.empresa, d.chave.serie, d.chave.numero);
    return n;
}

} // namespace

// The match is exact, and any other text passes, even an empty one. An invoice row that has
// vanished is therefore not refused here but by the comparison with statusLido in GerarTitulos.
QString RecusaStatusVencimento(int numero, const QString& status)
{
    if (status != QLatin1String("Cancelada") && status != QLatin1String("NFE Inutilizada") &&
        status != QLatin1String("NFE Denegada"))
        return {};
    return QStringLiteral("A Nota Fiscal Nº ") + QString::number(numero) + QStringLiteral(" encontra-se com o Status \"") +
           status + QStringLiteral("\". Impossível Gerar os Vencimentos da Nota Fiscal.");
}

// True does not always mean that something was written: it is also returned when the commission is
// committed or when the terms yield no titles.
bool GerarTitulos(NotaFiscalVenda& nota, DocumentoVencimento& d, TabelaParcelas modo, const QString& statusLido)
{
    nota.trgeral.ensureActive();
    const NotaTitulos dados = lerNotaTitulos(nota, d);
    OpcoesTitulosNota opcoes = OpcoesTitulosNota::daEmpresaAtual();
    opcoes.percentualComissaoDescontoIC = descontoComissaoInstrucao(nota.trgeral, d.chave.empresa, d.instrucaoCobranca);
    const TitulosNotaGerados gerados = GerarTitulosNota(dados, opcoes);
    // Set before the first exit, so the caller has both figures even when the titles are later
    // refused or skipped.
    d.valorTotal = gerados.valorTitulos;
    d.percentualComissao = gerados.comissao.percentual;
    if (VerificarComissaoEmpenhada(d.chave.documento, d.chave.numero, d.chave.serie, 0, d.chave.cliente))
        return true;

    // Apart from the invoice's own transaction, so a rollback here leaves that one alone. Without
    // waiting, a row held by another station raises an error instead of freezing the screen.
    db::Transaction trreceber(nota.trgeral.database(), db::readCommittedNoWait());
    trreceber.start();
    try {
        // Another station may have cancelled or authorised the invoice since
        // its header was read: it waits for the titles, or they for it.
        const QString registro = QStringLiteral("Nota Fiscal %1").arg(d.chave.numero);
        // The block only assigns this variable, so running it again after a failed lock leaves no
        // trace of the earlier try.
        QString gravado;
        repeticao::repetirNaTransacao(trreceber, QStringLiteral("VENCIMENTOS_NOTA"), registro, [&] {
            const auto q = repeticao::abrirComTrava(
                trreceber, QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"),
                [&](db::Query& p) {
                    p.setInt(QStringLiteral("E"), d.chave.empresa);
                    p.setInt(QStringLiteral("S"), d.chave.serie);
                    p.setInt(QStringLiteral("N"), d.chave.numero);
                },
                registro);
            gravado = q->isEmpty() ? QString() : q->field(0).asString();
        });
        // The blocking statuses are tested first: an invoice cancelled meanwhile gets that precise
        // reason, not the general message that another user changed it.
        QString recusa = RecusaStatusVencimento(d.chave.numero, gravado);
        if (recusa.isEmpty() && gravado != statusLido)
            recusa = QStringLiteral("A Nota Fiscal Nº %1 foi alterada por outro usuário. Verifique...").arg(d.chave.numero);
        if (!recusa.isEmpty()) {
            trreceber.rollback();
            MensagemAtencao(recusa);
            return false;
        }
        // Once authorised, the instalments the user kept in staging become
        // the titles; they are never generated again from the due days.
        if (modo == TabelaParcelas::Receber && ParametroAtivo(QStringLiteral("GERAR_FINANCEIRO_AUTORIZA_NOTA")))
            TransferirParcelasNota(trreceber, d.chave);
        // Must follow the transfer and use the same transaction, so that instalments just moved
        // are found and only have their commission updated, instead of a second set being
        // inserted.
        if (VerificarParcelasGeradas(trreceber, modo, d.chave)) {
            DadosComissaoTitulos c;
            c.comissao = gerados.comissao;
            c.quantidadeVencimentos = QuantidadeVencimentos(dados.dias);
            c.tipoComissao = dados.tipoComissao;
            c.vendedor = d.representante;
            c.percentualComissaoDescontoIC = opcoes.percentualComissaoDescontoIC;
            // Worked out from the same data and options as the generated titles, so both follow
            // the same terms.
            c.primeiraParcela = TitulosIniciaisNota(dados, opcoes);
            c.sobraNoUltimo = opcoes.naoGerarTituloQuebradoFim;
            GravarComissoesTitulos(trreceber, modo, d.chave,
                                   AtualizarComissoesTitulos(LerTitulosComissao(trreceber, modo, d.chave), c),
                                   nota.passoTitulo);
        } else if (!gerados.titulos.isEmpty()) {
            // One invalid title refuses the whole set. Instalments already stored do not reach
            // this test, since the generated titles are not used for them.
            if (gerados.valorInvalido) {
                trreceber.rollback();
                MensagemAtencao(QStringLiteral("A Nota Fiscal geraria Títulos com Valor Zero ou Negativo. Verifique o "
                                               "Valor da Entrada e os Vencimentos..."));
                return false;
            }
            // A down payment is received in cash into its account, through the
            // company's cash form: told here, where the invoice can still be
            // changed, never in the due-dates form, which could neither store
            // it nor be left.
            if (std::any_of(gerados.titulos.cbegin(), gerados.titulos.cend(),
                            [](const TituloNota& t) { return t.tipo == TipoTituloNota::Entrada; }))
                if (const QString recusa = RecusaFormaPagamentoDinheiro(trreceber, d.chave.empresa); !recusa.isEmpty()) {
                    trreceber.rollback();
                    MensagemAtencao(recusa);
                    return false;
                }
            CabecalhoTitulosNota c;
            c.emissao = d.emissao;
            c.referencia = d.referencia;
            c.vendedor = d.representante;
            c.banco = nota.query1.field(QStringLiteral("BANCO")).asInt();
            c.instrucaoCobranca = d.instrucaoCobranca;
            c.situacaoTitulo = d.situacaoTitulo;
            // Zero is stored when the company does not use cost centres, whatever d carries.
            c.centroCusto = ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_FINANCEIRO")) ? d.centroCusto : 0;
            c.planoContas = d.planoContas;
            c.taxaJurosMensal = ParsisEmpresaAtual().duplo(parsis::Coluna::JURO_ATRAZO_MENSAL);
            GravarTitulosNota(trreceber, modo, d.chave, c, gerados.titulos, nota.passoTitulo);
        }
        // Reached even when neither branch wrote anything; ending the transaction also releases
        // the invoice's lock.
        trreceber.commit();
    } catch (const ErroRegistroEmUso& e) {
        // The error may arrive with the transaction already ended, so it is rolled back only while
        // active.
        if (trreceber.isActive())
            trreceber.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    } catch (...) {
        if (trreceber.isActive())
            trreceber.rollback();
        throw;
    }
    return true;
}

} // namespace titulos_nota_venda
