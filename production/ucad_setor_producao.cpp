#include "production/ucad_setor_producao.h"

namespace {

DeclaracaoCadastro declaracaoSetorProducao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SETOR");
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 2;
    d.rotuloDescricao = QStringLiteral("Descrição do Setor");
    d.classeConsulta = QStringLiteral("Tfrmcons_setor_producao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_SETOR");
    d.textoPesquisaDescricao = false;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("ORDEM")};
    return d;
}

} // namespace

Tfrmcad_setor_producao::Tfrmcad_setor_producao(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_setor_producao"), QStringLiteral("Cadastro dos Setores de Produção..."),
                          declaracaoSetorProducao(), parent)
{
    edtdescricao->setMaximumLength(50);
    edtordem = adicionarTexto(QStringLiteral("Ordem"), QStringLiteral("ORDEM"));
    edtordem->setObjectName(QStringLiteral("edtordem"));
    edtordem->setDisplayFormat(QStringLiteral("0"));
    edtordem->setMaximumLength(6);
}
