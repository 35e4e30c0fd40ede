/*
 * Runs a grid screen that lists production orders with their written-off quantities and writes off
 * the selected row. The constructor takes its widgets from a shared builder, which gets the filter
 * and the show handler as callbacks. FiltrarOrdensProducao reads the rows into linhas_ and redraws
 * the grid from them, and btnbaixarClick uses the current grid row as an index back into linhas_.
 * Grid and vector must therefore keep the same order, so sorting the grid alone would write off
 * the wrong order. A successful write-off commits first and then reloads the list.
 */
#include "production/umov_ordem_producao_madereira_baixa.h"

#include "parties/campos_parte.h"

#include "frames/uprogresso.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "production/tela_baixa_ordens.h"
#include "services/globais.h"
#include "services/lancamento_estoque.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString tituloBaixaMadeira = QStringLiteral("Baixa das Ordens de Produção...");

} // namespace

Tfrmmov_ordem_producao_madereira_baixa::Tfrmmov_ordem_producao_madereira_baixa(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_ordem_producao_madereira_baixa"), parent)
{
    setObjectName(QStringLiteral("frmmov_ordem_producao_madereira_baixa"));
    setWindowTitle(tituloBaixaMadeira);
    // Headings and widths run in parallel, seven each, and FiltrarOrdensProducao fills the cells
    // by the same positions. A new column has to be added in all three places.
    const PartesBaixaOrdens partes = MontarTelaBaixaOrdens(
        *this,
        {QStringLiteral("Número"), QStringLiteral("N° Ordem Prod."), QStringLiteral("Emissão"), QStringLiteral("Pedido"),
         QStringLiteral("Descrição do Produto"), QStringLiteral("Quantidade"), QStringLiteral("Baixar")},
        {70, 100, 85, 70, 330, 90, 90}, [this] { FiltrarOrdensProducao(); }, [this] { screenShown(); });
    DBGrid1 = partes.grade;
    rbpendente = partes.pendente;
    rbbaixado = partes.baixado;
    rbtodos = partes.todos;
    btnbaixar = partes.baixar;
    btnestornar = partes.estornar;
    btnsair = partes.sair;
    // A write-off is never undone here.
    btnestornar->setEnabled(false);
    connect(btnbaixar, &QPushButton::clicked, this, [this] { btnbaixarClick(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { btnbaixarClick(); });
    TeclasAjudaHistoricoCliente(*this);
    resize(920, 560);
}

void Tfrmmov_ordem_producao_madereira_baixa::screenShown()
{
    // setChecked on a button that is already checked emits no signal, so in that case the list is
    // loaded directly.
    if (rbpendente->isChecked())
        FiltrarOrdensProducao();
    else
        rbpendente->setChecked(true);
    DBGrid1->setFocus();
}

FiltroBaixa Tfrmmov_ordem_producao_madereira_baixa::filtro() const
{
    // The widgets go in by position. The three radio buttons share one type, so swapping them
    // would compile and select the wrong filter.
    return FiltroEscolhido({DBGrid1, rbpendente, rbbaixado, rbtodos, btnbaixar, btnestornar, btnsair});
}

void Tfrmmov_ordem_producao_madereira_baixa::FiltrarOrdensProducao()
{
    AbrirBarraProgresso(0, QStringLiteral("Filtrando as Ordens de Produção. Aguarde..."), true);
    {
        db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
        linhas_ = ListarBaixasMadeira(trgeral, EmpresaAtual, filtro());
        trgeral.commit();
    }
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    // Read before setRowCount, because shrinking the table can move the current row.
    const int atual = DBGrid1->currentRow();
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    DBGrid1->setRowCount(static_cast<int>(linhas_.size()));
    for (int i = 0; i < static_cast<int>(linhas_.size()); ++i) {
        const LinhaBaixa& l = linhas_[static_cast<size_t>(i)];
        // A missing sales order or an invalid date gives an empty cell. Quantities use Brazilian
        // separators, so 1234.5 shows as 1.234,50.
        const QStringList textos{QString::number(l.ordemProducao),
                                 l.numeroOrdemProducao,
                                 l.emissao.isValid() ? l.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                 l.pedido ? QString::number(*l.pedido) : QString(),
                                 l.nomeCliente,
                                 br.toString(l.quantidade, 'f', 2),
                                 br.toString(l.quantidadeBaixada, 'f', 2)};
        // Black while something is left to write off, blue afterwards.
        const QColor cor = l.quantidade > l.quantidadeBaixada ? QColor(Qt::black) : QColor(Qt::blue);
        for (int c = 0; c < textos.size(); ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c >= 5 || c == 0 || c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            item->setForeground(cor);
            // The table takes ownership of the item and deletes the one a previous load left in
            // that cell.
            DBGrid1->setItem(i, c, item);
        }
    }
    // Keeps the cursor near its old place: row 4 of a list that now has 4 rows becomes row 3, and
    // -1 (no selection) becomes row 0. An empty list is skipped because clamp needs an upper bound
    // not below the lower one.
    if (!linhas_.empty())
        DBGrid1->setCurrentCell(std::clamp(atual, 0, static_cast<int>(linhas_.size()) - 1), 0);
}

void Tfrmmov_ordem_producao_madereira_baixa::btnbaixarClick()
{
    const int linha = DBGrid1->currentRow();
    // Covers both an empty grid and no current row, where currentRow returns -1.
    if (linha < 0 || linha >= static_cast<int>(linhas_.size())) {
        MensagemAtencao(MensagemBaixa(ResultadoBaixa::SemOrdem, std::nullopt));
        return;
    }
    // A copy, so the row stays valid even when a reload replaces linhas_.
    const LinhaBaixa l = linhas_[static_cast<size_t>(linha)];
    ResultadoBaixa r = ResultadoBaixa::SemOrdem;
    {
        db::Transaction trgeral(dm->Interbase, db::readCommittedNoWait());
        try {
            // Refusal comes back in two ways: a result other than Baixada, explained after the
            // block, or an exception, explained in its handler. Both roll back.
            r = BaixarOrdemMadeira(trgeral, EmpresaAtual, l.ordemProducao, l.pedido, AgoraEstacao());
            if (r == ResultadoBaixa::Baixada)
                trgeral.commit();
            else
                trgeral.rollback();
        } catch (const ErroLancamentoEstoque& e) {
            // Rolled back before the message, so the transaction is not held open while the user
            // reads it.
            trgeral.rollback();
            MensagemAtencao(e.mensagem());
            return;
        } catch (const ErroRegistroEmUso& e) {
            trgeral.rollback();
            MensagemAtencao(e.mensagem());
            return;
        } catch (const ErroRegistroAlterado&) {
            trgeral.rollback();
            MensagemAtencao(QStringLiteral("A Ordem de Produção foi alterada por outro usuário. Verifique..."));
            // The row on screen is out of date here, so the list is read again before another
            // attempt.
            FiltrarOrdensProducao();
            return;
        }
    }
    if (r != ResultadoBaixa::Baixada) {
        MensagemAtencao(MensagemBaixa(r, l.pedido));
        return;
    }
    // Quantities and colours come from a new read after the commit, not from editing the row in
    // place.
    FiltrarOrdensProducao();
    DBGrid1->setFocus();
}
