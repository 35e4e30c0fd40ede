#include "materials/ucad_formulas_consumo_material.h"

#include "frames/formularios.h"
#include "materials/telas_materials.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace {

DeclaracaoCadastro declaracaoFormulas()
{
    DeclaracaoCadastro d = DeclaracaoClassificacao(MembroClassificacaoMateriais("Tfrmcad_formulas_consumo_material"));
    // A new formula starts on a new row; the lookup opens only when asked.
    d.abreComConsulta = false;
    d.descricaoObrigatoria = false;
    return d;
}

} // namespace

Tfrmcad_formulas_consumo_material::Tfrmcad_formulas_consumo_material(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoMateriais("Tfrmcad_formulas_consumo_material"),
                                declaracaoFormulas(), parent)
{
    if (dm)
        dm->AbrirParametrosEmpresa();
    const bool custo = ParametroAtivo(QStringLiteral("UTILIZA_FORMULA_CALCULO_CUSTO"));
    btnlimpar->setText(QStringLiteral("&Cancelar"));

    edtformula = adicionarTexto(custo ? QStringLiteral("Fórmula de Custo (Utilizar o nome dos campos entre <> Ex.: "
                                                       "(<ALTURA>+1))")
                                      : QStringLiteral("Fórmula (Utilizar o nome dos campos entre <> Ex.: (<ALTURA>+1))"),
                                QStringLiteral("FORMULA"));
    lbformula = qobject_cast<QLabel*>(formulario()->labelForField(edtformula));
    exigirTexto(edtformula, QStringLiteral("Fórmula"), QStringLiteral("FORMULA"));
    // Without cost formulas the consumption formula is neither shown nor changed.
    edtformula_2 = adicionarTexto(QStringLiteral("Fórmula de Consumo"), QStringLiteral("FORMULA_2"));
    lbformula_2 = qobject_cast<QLabel*>(formulario()->labelForField(edtformula_2));
    for (QWidget* w : {static_cast<QWidget*>(edtformula_2), static_cast<QWidget*>(lbformula_2)}) {
        w->setVisible(custo);
        w->setEnabled(custo);
    }
    meobservacao = adicionarMemo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));

    declareAction(QStringLiteral("ajuda"), {[this](ui::Trigger) {
                                                RestaurarTelaAtiva restaurar{windowTitle()};
                                                AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                                            },
                                            nullptr, Qt::Key_F1});
}
