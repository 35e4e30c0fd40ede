#include "parties/ucad_cidade.h"

#include "parties/estados.h"
#include "services/mensagens.h"

#include <QEvent>

namespace {

// Brazil in the Central Bank's country table.
constexpr int PaisBrasil = 1058;

DeclaracaoCadastro declaracaoCidade()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CIDADE");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = QStringLiteral("Nome da Cidade");
    d.classeConsulta = QStringLiteral("Tfrmcons_cidade");
    d.indiceNome = QStringLiteral("IDXNOME_CIDADE");
    d.campos = {QStringLiteral("NOME"), QStringLiteral("ESTADO"), QStringLiteral("CODIGO_ESTADO_IBGE"),
                QStringLiteral("PAIS")};
    return d;
}

} // namespace

Tfrmcad_cidade::Tfrmcad_cidade(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_cidade"), QStringLiteral("Cadastro das Cidades..."), declaracaoCidade(),
                       parent)
{
    cbestado = new ui::DataComboBox(this);
    cbestado->setObjectName(QStringLiteral("cbestado"));
    cbestado->setTextItems(SiglasEstados());
    cbestado->bind(dsquery, QStringLiteral("ESTADO"));
    cbestado->installEventFilter(this);
    adicionarCampo(QStringLiteral("Estado"), cbestado);

    CampoReferencia pais;
    pais.cadastro = cadastros::pais();
    pais.coluna = QStringLiteral("PAIS");
    pais.rotulo = QStringLiteral("Pais");
    // The city lookup that may follow orders by city name again.
    pais.indiceAposPesquisa = QStringLiteral("IDXNOME_CIDADE");
    edtpais = adicionarReferencia(pais);
    edtpais->descriptionEdit()->setObjectName(QStringLiteral("edtnome_pais"));

    edtcodigo_estado_ibge = adicionarTexto(QStringLiteral("Código Estado IBGE"), QStringLiteral("CODIGO_ESTADO_IBGE"));
    edtcodigo_estado_ibge->setEnabled(false);

    exigirTexto(edtpais, QStringLiteral("Pais da Cidade"), QStringLiteral("PAIS"));
}

void Tfrmcad_cidade::cbestadoExit()
{
    // Taken from the table by the abbreviation, whatever the box's order.
    const std::optional<EstadoIbge> estado = EstadoPorSigla(cbestado->currentText());
    if (cbestado->currentIndex() < 0 || !estado || !query1->isActive())
        return;
    dsquery->storeAll();
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("CODIGO_ESTADO_IBGE")).setInt(estado->codigoIbge);
}

bool Tfrmcad_cidade::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == cbestado && evento->type() == QEvent::FocusOut)
        cbestadoExit();
    return TfrmCadastroBase::eventFilter(objeto, evento);
}

bool Tfrmcad_cidade::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    const db::Field pais = query1->field(QStringLiteral("PAIS"));
    if (!pais.isNull() && pais.asInt() == PaisBrasil &&
        CampoTextoObrigatorio(query1->field(QStringLiteral("ESTADO")).asString(), QStringLiteral("Estado da Cidade"))) {
        focar(cbestado);
        return false;
    }
    return true;
}
