/*
 * Creates the titles payable that an incoming invoice owes its supplier. The total is split over
 * the due days in memory, then every title is inserted in one transaction that first locks the
 * invoice row. Existing titles are looked for twice: before the supplier is asked for, to spare
 * the user the search, and again under the lock, where the answer can no longer change between
 * stations using this same path.
 */
#include "invoice/titulos_pagar_nota.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice/nota_fiscal_venda.h"
#include "treasury/titulos_pagar.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/repeticao.h"

#include <QTime>

namespace titulos_pagar_nota {

namespace {

// This text is both stored in each title and searched for by titulosEntradaGerados. If its wording
// changed, titles stored earlier would no longer be found and a second set could be made.
QString referenciaEntrada(int numero)
{
    return QStringLiteral("NF Entrada ") + QString::number(numero);
}

const QString MensagemTitulosEntradaGerados =
    QStringLiteral("Os Títulos a Pagar desta Nota Fiscal já foram gerados. Verifique...");

// Titles this invoice already gave, whatever their supplier (a supplier's own
// invoice of the same number carries another reference).
bool titulosEntradaGerados(db::Transaction& tr, int empresa, int numero, const QString& serie)
{
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND "
                                   "NUMERO = :N AND SERIE = :S AND REFERENCIA = :R"));
    q.setInt(QStringLiteral("E"), empresa);
    q.setInt(QStringLiteral("N"), numero);
    q.setString(QStringLiteral("S"), serie);
    q.setString(QStringLiteral("R"), referenciaEntrada(numero));
    q.open();
    // A COUNT without grouping returns one row even when nothing matches, so the field is read
    // without an empty test.
    return q.field(0).asInt() > 0;
}

} // namespace

// Splits the total into equal instalments rounded to cents and lets the last one absorb the
// difference. With 100.00 and days 30, 0, 60, 90 there are three titles: 33.33, 33.33 and 33.34.
// With 200.00 they are 66.67, 66.67 and 66.66.
QList<TituloPagarNota> CalcularTitulosPagarNota(const QDate& hoje, double total, const QList<int>& dias)
{
    // Days of zero or below are skipped without leaving a gap in the sequence, so 30, 0, 60 gives
    // titles 1 and 2. Repeated days give separate titles.
    QList<TituloPagarNota> r;
    for (int d : dias)
        if (d > 0)
            r.append({static_cast<int>(r.size()) + 1, d, hoje.addDays(d), 0.0});
    // Without this exit the division below would be by zero and there would be no last title to
    // adjust.
    if (r.isEmpty())
        return r;
    const double parcela = os::roundHalfAway(total / r.size(), 2);
    double soma = 0;
    for (auto& t : r) {
        t.valor = parcela;
        // Rounded at each step so that binary fractions do not build up in the sum the last
        // instalment is corrected by.
        soma = os::roundHalfAway(soma + parcela, 2);
    }
    r.last().valor = os::roundHalfAway(parcela + (total - soma), 2);
    return r;
}

int EscolherFornecedorTitulos()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    p.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    p.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    // The active screen's title is a global, kept here and put back after the search so that it
    // names the calling screen again.
    const QString titulo = TituloTelaAtiva;
    const RespostaPesquisa r =
        Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_fornecedor"), nullptr, true); });
    TituloTelaAtiva = titulo;
    return r.codigo;
}

// Returns false after a refusal the user has been told of, and true when the titles are stored or
// there are no due days to store. An empty escolherFornecedor falls back to the search form.
bool GerarTitulosPagarNotaEntrada(NotaFiscalVenda& nota, const std::function<int()>& escolherFornecedor)
{
    const db::EditableDataset& h = nota.query1;
    auto f = [&h](const QString& c) { return h.field(c); };
    const int numero = f(QStringLiteral("NUMERO")).asInt();
    // Kept as text for the titles' key and search, while the lock on the invoice below takes the
    // series as a number.
    const QString serie = f(QStringLiteral("SERIE")).asString();
    nota.trgeral.ensureActive();
    // A second set would owe the supplier twice.
    if (titulosEntradaGerados(nota.trgeral, nota.empresa(), numero, serie)) {
        MensagemAtencao(MensagemTitulosEntradaGerados);
        return false;
    }
    const int fornecedor = escolherFornecedor ? escolherFornecedor() : EscolherFornecedorTitulos();
    if (fornecedor < 1) {
        MensagemAtencao(QStringLiteral("Fornecedor não selecionado. Selecione o Fornecedor dos Títulos a Pagar. "
                                       "Verifique..."));
        return false;
    }
    QList<int> dias;
    for (int i = 1; i <= 16; ++i)
        dias << f(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'))).asInt();
    // Read once, so the issue date and the due dates count from the same day even if midnight
    // passes during the work.
    const QDate hoje = nota.hoje();
    const auto titulos = CalcularTitulosPagarNota(hoje, f(QStringLiteral("TOTAL")).asDouble(), dias);
    if (titulos.isEmpty())
        return true;
    db::Transaction tr(nota.trgeral.database(), db::readCommittedNoWait());
    tr.start();
    try {
        // Another station may have made them while the supplier was chosen:
        // looked for again under the invoice's lock, where they are stored.
        const QString registro = QStringLiteral("Nota Fiscal %1").arg(numero);
        // Looked up after the lock is taken and in the same block, so each new try asks again.
        // Read committed lets this station see titles that another one committed before releasing
        // the invoice.
        bool gerados = false;
        repeticao::repetirNaTransacao(tr, QStringLiteral("TITULOS_PAGAR_NOTA"), registro, [&] {
            repeticao::abrirComTrava(
                tr, QStringLiteral("SELECT STATUS FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"),
                [&](db::Query& q) {
                    q.setInt(QStringLiteral("E"), nota.empresa());
                    q.setInt(QStringLiteral("S"), nota.serie());
                    q.setInt(QStringLiteral("N"), numero);
                },
                registro);
            gerados = titulosEntradaGerados(tr, nota.empresa(), numero, serie);
        });
        if (gerados) {
            tr.rollback();
            MensagemAtencao(MensagemTitulosEntradaGerados);
            return false;
        }
        for (const auto& t : titulos) {
            TituloPagarNovo p;
            p.empresa = nota.empresa();
            // The sequence is the only part of the key that differs between the titles of one run.
            p.chave = {QStringLiteral("NF"), fornecedor, numero, serie, t.seq};
            p.emissao = hoje;
            p.hora = QTime::currentTime().toString(QStringLiteral("hh:mm"));
            p.vencimento = t.vencimento;
            p.dias = t.dias;
            p.valor = t.valor;
            p.referencia = referenciaEntrada(numero);
            p.planoContas = f(QStringLiteral("PLANO_CONTAS")).asString();
            p.situacaoTitulo = f(QStringLiteral("SITUACAO_TITULO")).asInt();
            p.centroCusto = f(QStringLiteral("CENTRO_CUSTO")).asInt();
            InserirTituloPagar(tr, p);
        }
        // A single commit after the loop: a failure on any title leaves none of them stored.
        tr.commit();
    } catch (const ErroRegistroEmUso& e) {
        tr.rollback();
        MensagemAtencao(e.mensagem());
        return false;
    } catch (...) {
        // Other failures are undone here and passed on without a message, leaving the caller to
        // report them.
        tr.rollback();
        throw;
    }
    return true;
}

} // namespace titulos_pagar_nota
