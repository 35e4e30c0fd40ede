#include "reports/sales_analysis/analise_vendas.h"

#include "platform/os/numbers.h"
#include "platform/ui/key_filter.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

QTableView* GradeLeituraAnalise(QWidget* tela, ui::KeyFilter* teclas, const QString& nome, QWidget* acima)
{
    auto* g = new QTableView(tela);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    teclas->addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, g});
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        teclas->addAction({tecla, Qt::NoModifier, [] {}, false, g});
    teclas->addAction({Qt::Key_Up, Qt::NoModifier,
                       [g, acima] {
                           const QModelIndex atual = g->currentIndex();
                           if (atual.row() > 0)
                               g->setCurrentIndex(g->model()->index(atual.row() - 1, qMax(0, atual.column())));
                           else if (acima)
                               acima->setFocus();
                       },
                       false, g});
    return g;
}

QLineEdit* CampoResultadoAnalise(QWidget* tela, const char* nome, bool negrito)
{
    auto* e = new QLineEdit(tela);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    QFont f = e->font();
    f.setBold(negrito);
    e->setFont(f);
    return e;
}

ui::DataTableModel* MostrarTabelaAnalise(QTableView* grade, db::RecordSet& tabela, const QList<ui::ColumnSpec>& colunas)
{
    auto* anterior = qobject_cast<ui::DataTableModel*>(grade->model());
    auto* m = new ui::DataTableModel(tabela, grade);
    m->setEditable(false);
    m->setColumns(colunas);
    m->setupView(grade);
    delete anterior;
    return m;
}

void LadoCompraVenda::somar(const QString& natureza, const QString& descricao, double t, double i, double p)
{
    NaturezaCompraVenda* linha = nullptr;
    for (NaturezaCompraVenda& n : naturezas)
        if (n.natureza == natureza)
            linha = &n;
    if (!linha) {
        naturezas.append({natureza, descricao});
        linha = &naturezas.last();
    }
    linha->total = os::roundHalfAway(linha->total + t, 2);
    linha->icms = os::roundHalfAway(linha->icms + i, 2);
    linha->ipi = os::roundHalfAway(linha->ipi + p, 2);
    total += t;
    icms += i;
    ipi += p;
}

void LadoCompraVenda::percentuais()
{
    percentual = 0;
    for (NaturezaCompraVenda& n : naturezas) {
        n.percentual = total == 0 ? 0 : os::roundHalfAway(n.total * (100.0 / total), 3);
        percentual += n.percentual;
    }
}

SaldoCompraVenda SaldosCompraVenda(const LadoCompraVenda& compras, const LadoCompraVenda& vendas)
{
    const auto perc = [](double v, double total) { return total == 0 ? 0.0 : v * 100.0 / total; };
    SaldoCompraVenda s;
    s.saldoIcms = compras.icms - vendas.icms;
    s.saldoIpi = compras.ipi - vendas.ipi;
    s.creditoIcms = perc(compras.icms, compras.total);
    s.debitoIcms = perc(vendas.icms, vendas.total);
    s.creditoIpi = perc(compras.ipi, compras.total);
    s.debitoIpi = perc(vendas.ipi, vendas.total);
    return s;
}

namespace analise_vendas {

double dividir(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

} // namespace analise_vendas

void MargemProduto::somar(double q, double t, double c)
{
    using analise_vendas::dividir;
    quantidade = os::roundHalfAway(quantidade + q, 3);
    total = os::roundHalfAway(total + t, 2);
    precoVenda = os::roundHalfAway(dividir(total, quantidade), 2);
    totalCusto = os::roundHalfAway(totalCusto + c, 3);
    custo = os::roundHalfAway(dividir(totalCusto, quantidade), 2);
    totalLucro = os::roundHalfAway(total - totalCusto, 3);
    mediaLucro = os::roundHalfAway(dividir(totalLucro, quantidade), 3);
    percentualLucro = os::roundHalfAway(dividir(total - totalCusto, totalCusto) * 100.0, 3);
}

double TotaisMargem::percentualLucro() const
{
    return analise_vendas::dividir(lucro(), custo) * 100.0;
}

int MesesDoPeriodo(const QDate& inicial, const QDate& final)
{
    return final.month() - inicial.month() + 1;
}

double MediaMensal(double total, int meses)
{
    return meses <= 0 ? 0 : os::roundHalfAway(total / meses, 2);
}

double PercentualDoTotalGeral(double valor, double geral)
{
    return geral == 0 ? 0 : os::roundHalfAway(100.0 - (geral - valor) / geral * 100.0, 2);
}
