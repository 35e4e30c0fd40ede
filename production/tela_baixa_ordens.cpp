/*
 * Builds the common layout of the write-off screens and reads back which filter is chosen. The
 * caller supplies the column titles and widths and two callbacks, and gets pointers to the widgets
 * to fill the grid and connect the write-off and reversal buttons itself. A click and a function
 * key both end in a radio button's toggled signal, the one path that leads to filtrar.
 */
#include "production/tela_baixa_ordens.h"

#include "platform/ui/screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

PartesBaixaOrdens MontarTelaBaixaOrdens(ui::Screen& tela, const QStringList& titulos, const std::vector<int>& larguras,
                                        const std::function<void()>& filtrar, const std::function<void()>& mostrar)
{
    PartesBaixaOrdens p;
    auto* raiz = new QVBoxLayout(&tela);
    p.grade = new QTableWidget(&tela);
    p.grade->setObjectName(QStringLiteral("DBGrid1"));
    p.grade->setColumnCount(static_cast<int>(titulos.size()));
    p.grade->setHorizontalHeaderLabels(titulos);
    p.grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    p.grade->setSelectionMode(QAbstractItemView::SingleSelection);
    p.grade->verticalHeader()->hide();
    int total = 0;
    for (int c = 0; c < static_cast<int>(larguras.size()); ++c) {
        p.grade->setColumnWidth(c, larguras[static_cast<size_t>(c)]);
        total += larguras[static_cast<size_t>(c)];
    }
    // The grid is kept wide enough for all the given columns plus 15 pixels: widths of 60 and 200
    // give at least 275.
    p.grade->setMinimumWidth(total + 15);
    raiz->addWidget(p.grade, 1);
    auto* linhaRadios = new QHBoxLayout;
    p.pendente = new QRadioButton(QStringLiteral("( F7 ) Exibir Somente os Pendentes"), &tela);
    p.baixado = new QRadioButton(QStringLiteral("( F8 ) Exibir Somente os Baixados"), &tela);
    p.todos = new QRadioButton(QStringLiteral("( F9 ) Exibir Todas as Ordens de Produção"), &tela);
    p.pendente->setObjectName(QStringLiteral("rbpendente"));
    p.baixado->setObjectName(QStringLiteral("rbbaixado"));
    p.todos->setObjectName(QStringLiteral("rbtodos"));
    for (QRadioButton* r : {p.pendente, p.baixado, p.todos}) {
        linhaRadios->addWidget(r);
        // Choosing a filter emits toggled twice, once from the button switched off and once from
        // the one switched on. The test lets filtrar run only for the second. No button is checked
        // here, so filtrar does not run while the screen is being built.
        QObject::connect(r, &QRadioButton::toggled, &tela, [filtrar](bool marcado) {
            if (marcado)
                filtrar();
        });
    }
    linhaRadios->addStretch(1);
    raiz->addLayout(linhaRadios);
    auto* linhaBotoes = new QHBoxLayout;
    linhaBotoes->addStretch(1);
    p.baixar = new QPushButton(QStringLiteral("&Baixar"), &tela);
    p.estornar = new QPushButton(QStringLiteral("&Estornar"), &tela);
    p.sair = new QPushButton(QStringLiteral("&Sair"), &tela);
    p.baixar->setObjectName(QStringLiteral("btnbaixar"));
    p.estornar->setObjectName(QStringLiteral("btnestornar"));
    p.sair->setObjectName(QStringLiteral("btnsair"));
    for (QPushButton* b : {p.baixar, p.estornar, p.sair})
        linhaBotoes->addWidget(b);
    raiz->addLayout(linhaBotoes);
    QObject::connect(p.sair, &QPushButton::clicked, &tela, &QWidget::close);
    ui::Screen::declareButtonRole(p.sair, ui::Screen::ButtonRole::ClosesWindow);
    // The key actions outlive this call, so they capture the pointers by value. Pressing the key
    // of the filter already chosen changes no state, emits no signal and does not rebuild the
    // list.
    const PartesBaixaOrdens partes = p;
    tela.keys().addAction({Qt::Key_F7, Qt::NoModifier, [partes] { partes.pendente->setChecked(true); }, false, nullptr});
    tela.keys().addAction({Qt::Key_F8, Qt::NoModifier, [partes] { partes.baixado->setChecked(true); }, false, nullptr});
    tela.keys().addAction({Qt::Key_F9, Qt::NoModifier, [partes] { partes.todos->setChecked(true); }, false, nullptr});
    tela.keys().addAction({Qt::Key_F11, Qt::NoModifier, [mostrar] { mostrar(); }, false, nullptr});
    return p;
}

FiltroBaixa FiltroEscolhido(const PartesBaixaOrdens& p)
{
    // With no button checked the answer is Pendentes, so a screen that has not chosen a filter yet
    // still gets a definite one.
    if (p.baixado->isChecked())
        return FiltroBaixa::Baixados;
    if (p.todos->isChecked())
        return FiltroBaixa::Todos;
    return FiltroBaixa::Pendentes;
}
