/*
 * Builds the vehicle registration screen on top of the shared registration base and checks the
 * plate when the record is validated. A table declaration goes to the base constructor, then this
 * constructor adds the bound fields and calls montar() last. Validation reads the plate from the
 * query1 record, not from the edit, and writes the normalized text back to it.
 */
#include "parties/ucad_veiculo.h"

#include "parties/placa_veiculo.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QFormLayout>
#include <QLabel>

namespace {

// Runs while the base constructor's arguments are being evaluated, before any member of the screen
// exists, so it must not depend on screen state.
DeclaracaoCadastro declaracaoVeiculo()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("VEICULO");
    d.rotuloDescricao = QStringLiteral("Descrição");
    d.exigenciaDescricao = QStringLiteral("Descrição do Veículo");
    d.classeConsulta = QStringLiteral("Tfrmcons_veiculo");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_VEICULO");
    d.teclaHistoricoCliente = false;
    // The menu opens it on a new vehicle, never on its lookup.
    d.abreComConsulta = false;
    return d;
}

} // namespace

Tfrmcad_veiculo::Tfrmcad_veiculo(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_veiculo"), QStringLiteral("Cadastro de Veículos"),
                         declaracaoVeiculo(), parent)
{
    AbrirParametrosEmpresa();
    edtdescricao->setMaximumLength(80);
    edtplaca = adicionarTextoPesquisa(QStringLiteral("Placa"), QStringLiteral("PLACA"));
    edtplaca->setEditMask(MascaraPlacaVeiculo);
    // The plate and its button stay together at the left of the row.
    edtplaca->parentWidget()->setMaximumWidth(150);
    edtano_fabricacao = adicionarTexto(QStringLiteral("Ano Fabricação"), QStringLiteral("ANO_FABRICACAO"));
    edtano_modelo = adicionarTexto(QStringLiteral("Ano Modelo"), QStringLiteral("ANO_MODELO"));
    edtcor = adicionarTexto(QStringLiteral("Cor"), QStringLiteral("COR"));
    edtcombustivel = adicionarTexto(QStringLiteral("Combustível"), QStringLiteral("COMBUSTIVEL"));
    edtkilometragem = adicionarTexto(QStringLiteral("Km"), QStringLiteral("KILOMETRAGEM"));
    for (ui::DataLineEdit* numero : {edtano_fabricacao, edtano_modelo, edtkilometragem})
        numero->setMaximumWidth(110);
    edtcor->setMaximumLength(25);
    edtcombustivel->setMaximumLength(25);
    adicionarInativo();

    // The fields the save requires.
    lbCadastro->setStyleSheet(QStringLiteral("color: red;"));
    // The form rows hold the container around each edit, so the label is looked up by
    // parentWidget(). A row without a QLabel yields null and is skipped.
    for (QWidget* campo : {edtdescricao->parentWidget(), edtplaca->parentWidget()})
        if (auto* rotulo = qobject_cast<QLabel*>(formulario()->labelForField(campo)))
            rotulo->setStyleSheet(QStringLiteral("color: red;"));
    montar();
}

bool Tfrmcad_veiculo::verificarCampos()
{
    if (!TfrmCadastroFiscal::verificarCampos())
        return false;
    db::Field placa = query1->field(QStringLiteral("PLACA"));
    // Three outcomes: no value means the plate was rejected, an empty string means none was
    // entered, and other text is the plate to keep. The first two show different messages, focus
    // the plate and return false.
    const std::optional<QString> normalizada = NormalizarPlaca(placa.asString());
    if (normalizada && normalizada->isEmpty()) {
        CampoTextoObrigatorio(QString(), QStringLiteral("Placa do Veículo"));
        focar(edtplaca);
        return false;
    }
    if (!normalizada) {
        MensagemAtencao(MensagemPlacaInvalida);
        focar(edtplaca);
        return false;
    }
    // Both exits above guarantee a non-empty value here.
    placa.setString(*normalizada);
    return true;
}
