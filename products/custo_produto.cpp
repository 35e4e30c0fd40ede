/*
 * Works out the net material base of a product, hands it to the customer cost sheet and takes back
 * a sale price. CustoPlanilhaCliente drives the sequence: it reloads the product, asks the
 * composition for its values, reads the lines, and lets CalcularBasePlanilhaMateriais do the
 * arithmetic and collect the warnings. Data passes to and from the sheet through global variables,
 * so these must be set before the form is opened and the price read after it returns.
 */
#include "products/custo_produto.h"
#include "products/composicao_produto.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "products/ucad_produto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"

#include <QApplication>
#include <QTabWidget>

namespace {

const QString quebraPlanilha = QStringLiteral("\r\n");

QList<LinhaBasePlanilha> linhasBasePlanilha(db::Transaction& tr, int produto)
{
    db::Query q(tr, QStringLiteral("SELECT C.MATERIA_PRIMA, C.DESCRICAO_MATERIAL, C.VALOR_MATERIAL, "
                                   "M.VARIACAO_PRECO_PLANILHA_CUSTO, M.ALIQUOTA_ICMS_PLANILHA_CUSTO, C.QUANTIDADE, "
                                   "M.DATA_ALTERACAO_PRECO_VENDA FROM PRODUTO_COMPOSICAO C "
                                   "LEFT JOIN PRODUTO M ON M.EMPRESA = C.EMPRESA AND M.CADASTRO = C.MATERIA_PRIMA "
                                   "WHERE C.EMPRESA = :EMPRESA AND C.PRODUTO = :PRODUTO ORDER BY C.SEQ"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("PRODUTO"), produto);
    q.open();
    const auto numero = [&q](int c) { return q.field(c).asDouble(); };
    QList<LinhaBasePlanilha> linhas;
    // Fields are read by position, so the SELECT list, these indexes and the member order of
    // LinhaBasePlanilha must change together.
    for (; !q.eof(); q.next())
        linhas << LinhaBasePlanilha{q.field(0).asInt(), q.field(1).asString(), numero(2), numero(3), numero(4), numero(5),
                                    q.field(6).asDate()};
    return linhas;
}

} // namespace

BasePlanilhaMateriais CalcularBasePlanilhaMateriais(const QList<LinhaBasePlanilha>& linhas, const QDate& hoje)
{
    BasePlanilhaMateriais r;
    for (const LinhaBasePlanilha& l : linhas) {
        const QString nome = QString::number(l.materiaPrima) + QStringLiteral(" - ") + l.descricao;
        // The line is only listed; its value still enters the sum, with just the two fixed rates
        // taken off.
        if (l.aliquotaIcms == 0)
            r.semAliquota << nome;
        // A price changed exactly 60 days ago still passes and one of 61 days is listed. A
        // material without a date counts as old.
        if (!l.dataPrecoVenda.isValid() || l.dataPrecoVenda < hoje.addDays(-60))
            r.precoAntigo << nome.left(55);
        const double semVariacao = l.valor / (1 + l.variacao / 100);
        // With a value of 105, a variation of 5, a rate of 12 and a quantity of 3: 105 / 1.05 =
        // 100, less 21.25 is 78.75, times 3 is 236.25. Rounding line by line makes the total a sum
        // of cent amounts.
        r.valor += os::roundHalfAway((semVariacao - semVariacao * (l.aliquotaIcms / 100 + 0.076 + 0.0165)) * l.quantidade, 2);
    }
    return r;
}

QString MensagemPrecoAntigoPlanilha(const QStringList& linhas)
{
    return QStringLiteral("O Preço dos Materiais a seguir não foi alterado a mais de 60 dias:") + quebraPlanilha +
           quebraPlanilha + linhas.join(quebraPlanilha) + quebraPlanilha + quebraPlanilha + QStringLiteral("Verifique...");
}

QString MensagemSemAliquotaPlanilha(const QStringList& linhas)
{
    return QStringLiteral("O Materiais a seguir não possuem Aliquota de ICMS da Planilha de Custo informado:") +
           quebraPlanilha + quebraPlanilha + linhas.join(quebraPlanilha) + quebraPlanilha + quebraPlanilha +
           QStringLiteral("Verifique...");
}

void CustoPlanilhaCliente(Tfrmcad_produto& tela)
{
    // A product still being inserted is not handled, since the steps below load it again by its
    // code.
    if (!tela.query1->isActive() || tela.query1->state() == db::DatasetState::Insert)
        return;
    const int codigo = tela.query1->field(QStringLiteral("CADASTRO")).asInt();
    CodigoItemSelecionado = QString::number(codigo);
    tela.carregar(codigo);
    tela.pc->setCurrentWidget(tela.tscomposicao);
    QApplication::processEvents();
    const std::optional<ValoresPlanilhaComposicao> valores = tela.composicao().valoresPlanilha();
    if (!valores) {
        MensagemAtencao(QStringLiteral("A composição do produto não está calculada. Verifique..."));
        return;
    }
    TotalComposicaoPlanilha = valores->totalComposicao;
    const BasePlanilhaMateriais base = CalcularBasePlanilhaMateriais(linhasBasePlanilha(*tela.trquery1, codigo), HojeEstacao());
    ValorBasePlanilha = valores->subconjuntosLucroReal + base.valor;
    if (!base.precoAntigo.isEmpty())
        MensagemAtencao(MensagemPrecoAntigoPlanilha(base.precoAntigo));
    // Old prices only warn, but a missing rate ends the routine before the sheet is opened.
    if (!base.semAliquota.isEmpty()) {
        MensagemAtencao(MensagemSemAliquotaPlanilha(base.semAliquota));
        return;
    }
    ValorBasePlanilha += valores->maoDeObra;
    // Cleared first so that a price left from an earlier run is not taken for this one; above 0
    // afterwards means the sheet set it.
    PrecoVendaPlanilha = 0;
    {
        RestaurarTelaAtiva restaurar{tela.windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"), nullptr, true);
    }
    // What the sheet stored, and the price it handed back.
    tela.carregar(codigo);
    if (PrecoVendaPlanilha > 0) {
        // The price is only placed in the edited record; it is not posted here.
        if (!tela.query1->isEditing())
            tela.query1->edit();
        tela.query1->field(QStringLiteral("PRECO_VENDA")).setValue(os::roundHalfAway(PrecoVendaPlanilha, 2));
    }
}
