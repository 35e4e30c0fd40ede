#include "fiscal_tables/ucad_cest.h"

namespace {

const QString cestReservado = QStringLiteral("99.999.99");

DeclaracaoCadastro declaracaoCest()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CEST");
    d.porEmpresa = false;
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 10;
    d.rotuloCodigoObrigatorio = QStringLiteral("Código CEST");
    d.classeConsulta = QStringLiteral("Tfrmcons_cest");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_CEST");
    d.textoPesquisaDescricao = false;
    d.commitRetaining = true;
    d.codigoNovoModoDois = true;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_cest::Tfrmcad_cest(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_cest"),
                       QStringLiteral("Cadastro do Código Especificador da Substituição Tributária ( CEST )"),
                       declaracaoCest(), parent)
{
    lbCadastro->setText(QStringLiteral("Código CEST"));
    const QString rotulo = QStringLiteral("Descrição do Código Especificador da Substituição Tributária");
    mmdescricao = adicionarMemoMaiusculo(rotulo, QStringLiteral("DESCRICAO"), {false, true}); // Enter moves on
    exigirTexto(mmdescricao, rotulo, QStringLiteral("DESCRICAO"));
    adicionarInativo();
    ckinativo = cbinativo;
}

void Tfrmcad_cest::registroCarregado()
{
    const bool novo = query1->state() == db::DatasetState::Insert;
    ckinativo->setEnabled(novo || query1->field(QStringLiteral("CADASTRO")).asString().trimmed() != cestReservado);
}
