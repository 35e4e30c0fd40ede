#include "materials/telas_materials.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/usenha.h"
#include "materials/ucad_estrutura_materia_prima.h"
#include "materials/ucad_familia_materia_prima.h"
#include "materials/ucad_formulas_consumo_material.h"
#include "materials/ucad_grupo_materia_prima.h"
#include "materials/ucad_materia_prima.h"
#include "materials/ucad_subfamilia_materia_prima.h"
#include "materials/ucad_subgrupo_materia_prima.h"
#include "materials/ucons_estrutura_materia_prima.h"
#include "materials/ucons_familia_materia_prima.h"
#include "materials/ucons_formulas_consumo_material.h"
#include "materials/ucons_grupo_materia_prima.h"
#include "materials/ucons_historico_materia_prima.h"
#include "materials/ucons_materia_prima.h"
#include "materials/ucons_materia_prima_ponto_reposicao.h"
#include "materials/umov_acerto_estrutura_materia_prima.h"
#include "materials/ucons_subfamilia_materia_prima.h"
#include "materials/ucons_subgrupo_grupo_materia_prima.h"
#include "materials/ucons_subgrupo_materia_prima.h"

#include <cstring>
#include <stdexcept>

namespace {

using T = TipoCodigoCadastro;
using H = ReferenciaHistorico;

const PaiClassificacao paiGrupoMaterial{"GRUPO",
                                        cadastros::grupoMateriaPrima,
                                        "Grupo",
                                        "Descrição do Grupo da Matéria - Prima",
                                        "Grupo da Matéria - Prima",
                                        "Grupo..: ",
                                        "Tfrmcons_subgrupo_grupo_materia_prima"};
const PaiClassificacao paiFamiliaMaterial{"FAMILIA",
                                          cadastros::familiaMateriaPrima,
                                          "Família",
                                          "Descrição da Família da Matéria - Prima",
                                          "Família da Matéria - Prima",
                                          "Família..: ",
                                          "Tfrmcons_subfamilia_materia_prima"};

// Materials of the company that use the row.
UsoClassificacao materiaisDaEmpresa(const char* condicao)
{
    return {"PRODUTO", condicao, true, "item", "itens"};
}

template <class Tela>
TfrmCadastroClassificacao* criarTelaMateriais()
{
    return new Tela;
}

} // namespace

const std::vector<MembroClassificacao>& MembrosClassificacaoMateriais()
{
    static const std::vector<MembroClassificacao> membros{
        {"Tfrmcad_estrutura_materia_prima", "ESTRUTURA_MATERIA_PRIMA", "Cadastro da Estrutura dos Materiais...",
         "CADASTRO", "Cadastro", T::Texto, 15, "##.##.##.###;1;_", true, false, "Descrição da Estrutura do Material",
         "Cadastro", "Descrição da Estrutura do Material", nullptr, "Tfrmcons_estrutura_materia_prima",
         "IDXDESCRICAO_ESTRUTURA", false, 15, H::DescricaoCodigo, "DESCRICAO TIPO INATIVO", "", {{"TIPO", "Sintético"}},
         {{"ESTRUTURA_MATERIA_PRIMA", "CADASTRO STARTING WITH :PREFIXO AND CADASTRO <> :CODIGO", true,
           "estrutura inferior", "estruturas inferiores", true},
          materiaisDaEmpresa("ESTRUTURA = :CODIGO")},
         criarTelaMateriais<Tfrmcad_estrutura_materia_prima>},
        {"Tfrmcad_grupo_materia_prima", "GRUPO_MATERIA_PRIMA", "Cadastro do Grupo de Matéria - Prima...", "CADASTRO",
         "Cadastro", T::Inteiro, 8, "", true, false, "Descrição do Grupo", "", "Descrição do Grupo", nullptr,
         "Tfrmcons_grupo_materia_prima", "IDXDESCRICAO_GRUPO_MATERIA", true, 0, H::DescricaoCodigo, "DESCRICAO", "", {},
         {{"SUBGRUPO_MATERIA_PRIMA", "GRUPO = :CODIGO", true, "subgrupo", "subgrupos"},
          materiaisDaEmpresa("GRUPO_MATERIAL = :CODIGO")},
         criarTelaMateriais<Tfrmcad_grupo_materia_prima>},
        {"Tfrmcad_subgrupo_materia_prima", "SUBGRUPO_MATERIA_PRIMA", "Cadastro do SubGrupo da Matéria - Prima...",
         "CADASTRO", "Cadastro", T::Inteiro, 8, "", true, false, "Descrição do SubGrupo da Matéria - Prima", "",
         "Descrição do SubGrupo da Matéria - Prima", &paiGrupoMaterial, "Tfrmcons_subgrupo_materia_prima",
         "IDXDESCRICAO_SUBGRUPO_MATERIA", true, 0, H::DescricaoCodigo, "DESCRICAO", "", {},
         {materiaisDaEmpresa("GRUPO_MATERIAL = :PAI AND SUBGRUPO_MATERIAL = :CODIGO")},
         criarTelaMateriais<Tfrmcad_subgrupo_materia_prima>},
        {"Tfrmcad_familia_materia_prima", "FAMILIA_MATERIA_PRIMA", "Cadastro de Famílias de Matéria - Prima...",
         "CADASTRO", "Cadastro", T::Inteiro, 8, "", true, false, "Descrição da Familia", "", "Descrição da Família",
         nullptr, "Tfrmcons_familia_materia_prima", "IDXDESCRICAO_FAMILIA_MATERIA", true, 0, H::DescricaoCodigo,
         "DESCRICAO", "", {},
         {{"SUBFAMILIA_MATERIA_PRIMA", "FAMILIA = :CODIGO", true, "subfamília", "subfamílias"},
          materiaisDaEmpresa("FAMILIA_MATERIAL = :CODIGO")},
         criarTelaMateriais<Tfrmcad_familia_materia_prima>},
        // No lookup of one family's subfamilies: F4 opens the list of them all.
        {"Tfrmcad_subfamilia_materia_prima", "SUBFAMILIA_MATERIA_PRIMA", "Cadastro da SubFamília da Matéria - Prima...",
         "CADASTRO", "Cadastro", T::Inteiro, 8, "", true, false, "Descrição da SubFamília da Matéria - Prima", "",
         "Descrição da SubFamília da Matéria - Prima", &paiFamiliaMaterial, "", "", true, 0, H::DescricaoCodigo,
         "DESCRICAO", "", {}, {materiaisDaEmpresa("FAMILIA_MATERIAL = :PAI AND SUBFAMILIA_MATERIAL = :CODIGO")},
         criarTelaMateriais<Tfrmcad_subfamilia_materia_prima>},
        {"Tfrmcad_formulas_consumo_material", "FORMULAS_CONSUMO_MATERIAL",
         "Cadastro das Fórmulas de Consumo dos Materiais...", "NUMERO", "Número", T::Inteiro, 8, "", true, false,
         "Descrição da Fórmula", "", "", nullptr, "Tfrmcons_formulas_consumo_material", "", false, 0, H::DescricaoCodigo,
         "DESCRICAO FORMULA FORMULA_2 OBSERVACAO", "", {},
         {{"PRODUTO_COMPOSICAO", "FORMULA_CONSUMO = :CODIGO", true, "linha de composição", "linhas de composição"},
          {"PRODUTO_SUBCONJUNTO_COMPOSICAO",
           "(FORMULA_CONSUMO_CHAPA = :CODIGO OR FORMULA_CONSUMO_TINTA = :CODIGO OR FORMULA_CONSUMO_BORRACHA = :CODIGO)",
           true, "linha de subconjunto", "linhas de subconjuntos"},
          {"IT_ORCAMENTO_BASE_COMPOSICAO", "FORMULA_CONSUMO = :CODIGO", true, "composição de orçamento",
           "composições de orçamentos"}},
         criarTelaMateriais<Tfrmcad_formulas_consumo_material>},
    };
    return membros;
}

const MembroClassificacao& MembroClassificacaoMateriais(const char* classe)
{
    for (const MembroClassificacao& m : MembrosClassificacaoMateriais())
        if (std::strcmp(m.classe, classe) == 0)
            return m;
    throw std::logic_error(std::string("tela de classificação desconhecida: ") + classe);
}

void RegistrarTelasMaterials()
{
    for (const MembroClassificacao& m : MembrosClassificacaoMateriais())
        RegistrarFormulario(QString::fromUtf8(m.classe), [&m] { return m.criar(); });
    RegistrarFormulario<Tfrmcons_estrutura_materia_prima>(QStringLiteral("Tfrmcons_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmcad_materia_prima>(QStringLiteral("Tfrmcad_materia_prima"));
    RegistrarFormulario<Tfrmcons_materia_prima>(QStringLiteral("Tfrmcons_materia_prima"));
    RegistrarFormulario<Tfrmcons_historico_materia_prima>(QStringLiteral("Tfrmcons_historico_materia_prima"));
    RegistrarFormulario<Tfrmcons_materia_prima_ponto_reposicao>(
        QStringLiteral("Tfrmcons_materia_prima_ponto_reposicao"));
    // Users who follow the minimum stock get the reorder list right after their login.
    DefinirTelaPontoReposicaoMateriaPrima(
        [] { AbrirFormulario(QStringLiteral("Tfrmcons_materia_prima_ponto_reposicao"), nullptr, true); });
    RegistrarFormulario<Tfrmmov_acerto_estrutura_materia_prima>(
        QStringLiteral("Tfrmmov_acerto_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmcons_grupo_materia_prima>(QStringLiteral("Tfrmcons_grupo_materia_prima"));
    RegistrarFormulario<Tfrmcons_subgrupo_materia_prima>(QStringLiteral("Tfrmcons_subgrupo_materia_prima"));
    RegistrarFormulario<Tfrmcons_subgrupo_grupo_materia_prima>(
        QStringLiteral("Tfrmcons_subgrupo_grupo_materia_prima"));
    RegistrarFormulario<Tfrmcons_familia_materia_prima>(QStringLiteral("Tfrmcons_familia_materia_prima"));
    RegistrarFormulario<Tfrmcons_subfamilia_materia_prima>(QStringLiteral("Tfrmcons_subfamilia_materia_prima"));
    RegistrarFormulario<Tfrmcons_formulas_consumo_material>(QStringLiteral("Tfrmcons_formulas_consumo_material"));
}
