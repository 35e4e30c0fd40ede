#include "products/ucad_grade_produto.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolButton>

Tfrmcad_grade_produto::Tfrmcad_grade_produto(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_grade_produto"), parent)
{
    auto* caixa = new QGroupBox(QStringLiteral(" Tamanhos da Grade do Produto "), this);
    auto* grade = new QGridLayout(caixa);
    for (int i = 1; i <= 15; ++i) {
        const QString coluna = QStringLiteral("TAMANHO_%1").arg(i, 2, 10, QLatin1Char('0'));
        auto* celula = new QWidget(caixa);
        auto* h = new QHBoxLayout(celula);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        auto* campo = new ui::DataLineEdit(celula);
        campo->setObjectName(QStringLiteral("edt") + coluna.toLower());
        campo->setCharCase(ui::CharCase::Upper);
        campo->bind(dsquery, coluna);
        campo->setMaximumWidth(60);
        auto* botao = new QToolButton(celula);
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(QStringLiteral("Abre tela de consulta"));
        botao->setFocusPolicy(Qt::NoFocus);
        h->addWidget(campo);
        h->addWidget(botao);
        // Each size opens the grid lookup, as the code and the description do.
        declareAction(QStringLiteral("pesquisar_") + coluna.toLower(),
                      {[this](ui::Trigger) { pesquisar(); }, botao, Qt::Key_F4, false, false, campo});
        grade->addWidget(celula, (i - 1) / 8, (i - 1) % 8);
        tamanhos << campo;
    }
    adicionarCampo(QString(), caixa);
}
