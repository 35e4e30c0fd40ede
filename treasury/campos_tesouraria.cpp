#include "treasury/campos_tesouraria.h"

ui::DataLineEdit* AdicionarValor(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                 int casasEdicao)
{
    ui::DataLineEdit* e = tela.adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    e->setDisplayFormat(QStringLiteral(",0.00"));
    e->setEditFormat(QStringLiteral("0.") + QString(casasEdicao, QLatin1Char('0')));
    e->setMaximumWidth(110);
    return e;
}

ui::DataCheckBox* AdicionarInativo(TfrmCadastroBase& tela)
{
    ui::DataCheckBox* c = tela.adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    c->setObjectName(QStringLiteral("cbinativo"));
    return c;
}
