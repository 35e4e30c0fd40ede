#include "costing/campos_centro_custo.h"

#include "services/funcoes_texto.h"

bool LinhaGuardada(const TfrmCadastroBase& tela)
{
    return tela.registroExistente();
}

ui::DataLineEdit* AdicionarAnoCentroCusto(TfrmCadastroBase& tela)
{
    ui::DataLineEdit* e = tela.adicionarTexto(QStringLiteral("Ano"), QStringLiteral("ANO"), ui::CharCase::Normal);
    e->setObjectName(QStringLiteral("edtano"));
    e->setMaximumLength(8);
    e->setMaximumWidth(80);
    return e;
}

ui::DataComboBox* AdicionarMesCentroCusto(TfrmCadastroBase& tela, QWidget* aoLadoDe)
{
    auto* c = new ui::DataComboBox(&tela);
    c->setObjectName(QStringLiteral("cbmes"));
    QList<QPair<QString, QVariant>> meses;
    for (int m = 1; m <= 12; ++m)
        meses.append({ObterNomeMesExtenso(m), m});
    c->setCodeItems(meses);
    c->bind(tela.dsquery, QStringLiteral("MES"));
    tela.adicionarCampo(QStringLiteral("Mês"), c);
    tela.juntarNaLinha(aoLadoDe, c);
    return c;
}

ui::DataCodeEdit* AdicionarCentroCusto(TfrmCadastroBase& tela, std::function<void()> aoSair)
{
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro Custo");
    if (aoSair) {
        centro.aoSair = [aoSair](const QVariant&) { aoSair(); };
        centro.aoEscolher = [aoSair](const QVariant&) { aoSair(); };
    }
    ui::DataCodeEdit* e = tela.adicionarReferencia(centro);
    e->setObjectName(QStringLiteral("edtcentro_custo"));
    e->descriptionEdit()->setToolTip(QStringLiteral("Descrição do Centro de Custo"));
    return e;
}
