#include "parties/ucad_ramo_atividade.h"

#include "frames/formularios.h"

namespace {

DeclaracaoCadastro declaracaoTabelaCodigo(const MembroTabelaCodigo& m)
{
    DeclaracaoCadastro d;
    d.tabela = QString::fromUtf8(m.tabela);
    d.descricao = QString::fromUtf8(m.coluna);
    d.rotuloDescricao = QString::fromUtf8(m.rotulo);
    d.exigenciaDescricao = QString::fromUtf8(m.exigencia);
    d.classeConsulta = QString::fromUtf8(m.classeConsulta);
    d.indiceNome = QString::fromUtf8(m.indiceNome);
    d.topicoAjuda = m.topicoAjuda;
    d.campos = {d.descricao};
    if (m.sigla)
        d.campos << QStringLiteral("SIGLA");
    return d;
}

} // namespace

const std::array<MembroTabelaCodigo, 4>& MembrosTabelaCodigo()
{
    static const std::array<MembroTabelaCodigo, 4> membros{{
        {"Tfrmcad_ramo_atividade", "RAMO_ATIVIDADE", "Cadastro de Ramo \\ Atividade...", "DESCRICAO",
         "Descrição do Ramo de Atividade", "Descrição do Ramo \\ Atividade", "IDXDESCRICAO_RAMO_ATIVIDADE", 8, false,
         "Tfrmcons_ramo_atividade", "Consulta de Ramo \\ Atividade...", "Descrição do Ramo \\ Atividade",
         "Ordenar pelo Descrição"},
        {"Tfrmcad_tipo_fornecedor", "TIPO_FORNECEDOR", "Cadastro de Tipos de Fornecedores...", "DESCRICAO",
         "Descrição do Tipo de Fornecedor", "Descrição do Tipo de Fornecedor", "IDXDESCRICAO_TIPO_FORNECEDOR", 9,
         false, "Tfrmcons_tipo_fornecedor", "Consulta de Tipos de Forncedores...", "Descrição do Tipo de Fornecedor",
         "Ordenar pelo Descrição"},
        {"Tfrmcad_tipo_frete", "TIPO_FRETE", "Cadastro dos Tipos de Frete...", "DESCRICAO",
         "Descrição do Tipo de Frete", "Descrição do Tipo de Frete", "IDXDESCRICAO_TIPO_FRETE", 7, false,
         "Tfrmcons_tipo_frete", "Consulta dos Tipos de Frete...", "Descrição do Tipo de Frete",
         "Ordenar pela Descrição"},
        {"Tfrmcad_regiao", "REGIAO", "Cadastro das Regiões", "NOME", "Nome da Região", "Nome da Região",
         "IDXNOME_REGIAO", 19, true, "Tfrmcons_regiao", "Consulta das Regiões...", "Nome da Região",
         "Ordenar pelo Nome"},
    }};
    return membros;
}

TfrmCadastroTabelaCodigo::TfrmCadastroTabelaCodigo(const MembroTabelaCodigo& membro, QWidget* parent)
    : TfrmCadastroBase(NomeFormulario(QString::fromUtf8(membro.classe)), QString::fromUtf8(membro.titulo),
                       declaracaoTabelaCodigo(membro), parent),
      membro_(membro)
{
    if (membro.sigla)
        edtsigla = adicionarTexto(QStringLiteral("Sigla"), QStringLiteral("SIGLA"));
}
