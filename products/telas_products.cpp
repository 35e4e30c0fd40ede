#include "products/telas_products.h"

#include "products/atualizacao_produtos.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "products/classificacao.h"
#include "products/ucad_cores.h"
#include "products/ucad_estrutura_produto.h"
#include "products/ucad_genero_item_produto.h"
#include "products/ucad_grade_produto.h"
#include "products/ucad_grupo_produto.h"
#include "products/ucad_lista_servico.h"
#include "products/ucad_produto.h"
#include "products/ucad_produto_embalagem.h"
#include "products/ucons_produto.h"
#include "products/ucad_referencia.h"
#include "products/ucad_subgrupo_produto.h"
#include "products/ucad_tipo_item_produto.h"
#include "products/ucad_unidade_medida.h"
#include "products/ucons_cores.h"
#include "products/ucons_estrutura_produto.h"
#include "products/ucons_genero_item_produto.h"
#include "products/ucons_grade_produto.h"
#include "products/ucons_grupo_produto.h"
#include "products/ucons_lista_servico.h"
#include "products/ucons_referencia.h"
#include "products/ucons_subgrupo_grupo_produto.h"
#include "products/ucons_subgrupo_produto.h"
#include "products/ucons_tipo_item_produto.h"
#include "products/ucons_unidade_medida.h"
#include "products/uimprimir_produto.h"
#include "products/ucad_produto_subconjunto_formula.h"
#include "products/ucad_produto_montagem.h"

#include <cstring>
#include <stdexcept>

namespace {

using T = TipoCodigoCadastro;
using H = ReferenciaHistorico;

const PaiClassificacao paiGrupoProduto{"GRUPO",
                                       cadastros::grupoProduto,
                                       "Grupo",
                                       "Descrição do Grupo de Produto",
                                       "Grupo do Produto",
                                       "Grupo..: ",
                                       "Tfrmcons_subgrupo_grupo_produto"};

// Items of the company that use the row.
UsoClassificacao itensDaEmpresa(const char* condicao)
{
    return {"PRODUTO", condicao, true, "item", "itens"};
}
// Items of every company (tables shared by all companies).
UsoClassificacao itensDeTodasEmpresas(const char* condicao)
{
    return {"PRODUTO", condicao, false, "item (em todas as empresas)", "itens (em todas as empresas)"};
}

template <class Tela>
TfrmCadastroClassificacao* criarTelaProdutos()
{
    return new Tela;
}

} // namespace

const std::vector<MembroClassificacao>& MembrosClassificacaoProdutos()
{
    static const std::vector<MembroClassificacao> membros{
        {"Tfrmcad_referencia", "REFERENCIA", "Cadastro Mestre de Produtos...", "REFERENCIA", "Referência", T::Texto, 18,
         "", true, false, "Descrição da Referência", "Referência", "Descrição da Referência", nullptr,
         "Tfrmcons_referencia", "IDXDESCRICAO_REFERENCIA", false, 18, H::DescricaoCodigo,
         "DESCRICAO TIPO_CUSTO MARGEM_LUCRO", "ULTIMO_LOTE ULTIMO_NUMERO", {{"TIPO_CUSTO", "Estimado"}},
         {itensDaEmpresa("REFERENCIA = :CODIGO")}, criarTelaProdutos<Tfrmcad_referencia>},
        {"Tfrmcad_estrutura_produto", "ESTRUTURA_PRODUTO", "Cadastro da Estrutura dos Produtos...", "CADASTRO",
         "Cadastro", T::Texto, 15, "##.##.##.###;1;_", true, false, "Descrição da Estrutura do Produto", "Cadastro",
         "Descrição da Estrutura do Material", nullptr, "Tfrmcons_estrutura_produto", "IDXDESCRICAO_ESTRUTURA", false,
         15, H::DescricaoCodigo, "DESCRICAO TIPO INATIVO", "", {{"TIPO", "Sintético"}},
         {{"ESTRUTURA_PRODUTO", "CADASTRO STARTING WITH :PREFIXO AND CADASTRO <> :CODIGO", true, "estrutura inferior",
           "estruturas inferiores", true},
          itensDaEmpresa("ESTRUTURA_PRODUTO = :CODIGO")},
         criarTelaProdutos<Tfrmcad_estrutura_produto>},
        {"Tfrmcad_grupo_produto", "GRUPO_PRODUTO", "Cadastro dos Grupos dos Produtos...", "CADASTRO", "Cadastro",
         T::Inteiro, 8, "", true, false, "Descrição do Grupo", "", "Descrição do Grupo", nullptr,
         "Tfrmcons_grupo_produto", "IDXDESCRICAO_GRUPO_PRODUTO", true, 0, H::DescricaoCodigo, "DESCRICAO", "", {},
         {{"SUBGRUPO_PRODUTO", "GRUPO = :CODIGO", true, "subgrupo", "subgrupos"}, itensDaEmpresa("GRUPO = :CODIGO")},
         criarTelaProdutos<Tfrmcad_grupo_produto>},
        {"Tfrmcad_subgrupo_produto", "SUBGRUPO_PRODUTO", "Cadastro do SubGrupo dos Produtos...", "CADASTRO", "Cadastro",
         T::Inteiro, 8, "", true, false, "Descrição do SubGrupo de Produto", "", "Descrição do SubGrupo",
         &paiGrupoProduto, "Tfrmcons_subgrupo_produto", "IDXDESCRICAO_SUBGRUPO_PRODUTO", true, 0, H::DescricaoCodigo,
         "DESCRICAO PRODUCAO_DIARIA TIPO_PRODUCAO_DIARIA COMPENSADO", "", {{"COMPENSADO", "1"}},
         {itensDaEmpresa("GRUPO = :PAI AND SUBGRUPO = :CODIGO")}, criarTelaProdutos<Tfrmcad_subgrupo_produto>},
        {"Tfrmcad_cores", "CORES", "Cadastro das Cores...", "CADASTRO", "Cadastro", T::Inteiro, 8, "", true, false,
         "Descrição da Cor", "", "Descrição da Cor", nullptr, "Tfrmcons_cores", "IDXDESCRICAO_COR", true, 0,
         H::DescricaoCodigo, "DESCRICAO", "", {},
         {itensDaEmpresa("VEICULO_COR = :CODIGO"),
          {"PRODUTO_CODIGO_BARRA", "COR = :CODIGO", true, "código de barras", "códigos de barras"},
          {"PRODUTO_CORES", "COR = :CODIGO", true, "cor de produto", "cores de produtos"},
          {"PRODUTO_COMPOSICAO", "COR = :CODIGO", true, "linha de composição", "linhas de composição"},
          {"IT_PEDIDO_VENDA", "COR = :CODIGO", true, "item de pedido de venda", "itens de pedidos de venda"},
          {"IT_ORDEM_PRODUCAO", "COR = :CODIGO", true, "item de ordem de produção", "itens de ordens de produção"}},
         criarTelaProdutos<Tfrmcad_cores>},
        {"Tfrmcad_grade_produto", "GRADE_PRODUTO", "Cadastro da Grade dos Produtos...", "CADASTRO", "Cadastro",
         T::Inteiro, 8, "", true, false, "Descrição da Grade do Produto", "", "Descrição da Grade do Produto", nullptr,
         "Tfrmcons_grade_produto", "IDXDESCRICAO_GRADE_PRODUTO", true, 0, H::DescricaoCodigo,
         "DESCRICAO TAMANHO_01 TAMANHO_02 TAMANHO_03 TAMANHO_04 TAMANHO_05 TAMANHO_06 TAMANHO_07 TAMANHO_08 "
         "TAMANHO_09 TAMANHO_10 TAMANHO_11 TAMANHO_12 TAMANHO_13 TAMANHO_14 TAMANHO_15",
         "", {}, {itensDaEmpresa("GRADE_PRODUTO = :CODIGO")}, criarTelaProdutos<Tfrmcad_grade_produto>},
        {"Tfrmcad_unidade_medida", "UNIDADE_MEDIDA", "Cadastro da Unidade de Medida", "CADASTRO", "Sigla", T::Texto, 3,
         "", true, false, "Descrição da Unidade de Medida", "Sigla da Unidade de Medida",
         "Descrição da Unidade de Medida", nullptr, "Tfrmcons_unidade_medida", "IDXDESCRICAO_UNIDADE_MEDIDA", false, 3,
         H::DescricaoCodigo, "DESCRICAO FATOR_CONVERSAO INATIVO PERMITE_QUANTIDADE_FRACIONADO", "",
         {{"PERMITE_QUANTIDADE_FRACIONADO", "1"}},
         {itensDaEmpresa("(UNIDADE = :CODIGO OR UNIDADE_COMPRA = :CODIGO)")},
         criarTelaProdutos<Tfrmcad_unidade_medida>},
        {"Tfrmcad_tipo_item_produto", "TIPO_ITEM_PRODUTO", "Cadastro do Tipo do Item da Mercadoria", "CADASTRO",
         "Cadastro", T::Inteiro, 8, "", false, true, "Descrição do Tipo do Item da Mercadoria", "",
         "Descrição do Tipo do Item", nullptr, "Tfrmcons_tipo_item_produto", "IDXDESCRICAO_TIPO_ITEM_PRODUTO", true, 0,
         H::DescricaoCodigo, "DESCRICAO INATIVO", "", {},
         {itensDeTodasEmpresas("TIPO_ITEM_PRODUTO = :CODIGO")}, criarTelaProdutos<Tfrmcad_tipo_item_produto>},
        {"Tfrmcad_genero_item_produto", "GENERO_ITEM_PRODUTO", "Cadastro do Gênero do Item da Mercadoria / Serviço",
         "CADASTRO", "Cadastro", T::Inteiro, 8, "", false, true, "", "", "Descrição do Gênero do Item da Mercadoria",
         nullptr, "Tfrmcons_genero_item_produto", "", false, 0, H::Codigo, "DESCRICAO INATIVO", "", {},
         {itensDeTodasEmpresas("GENERO_ITEM_PRODUTO = :CODIGO")}, criarTelaProdutos<Tfrmcad_genero_item_produto>},
        {"Tfrmcad_lista_servico", "LISTA_SERVICO", "Cadastro da Lista de Serviço", "CADASTRO", "Cadastro", T::Texto, 5,
         "##.##;1;_", false, false, "", "Cadastro", "Descrição da Lista de Serviço", nullptr, "Tfrmcons_lista_servico",
         "", false, 5, H::Codigo, "DESCRICAO NIVEL INATIVO", "", {{"NIVEL", "Sintético"}},
         {itensDeTodasEmpresas("LISTA_SERVICO = :CODIGO")}, criarTelaProdutos<Tfrmcad_lista_servico>},
    };
    return membros;
}

const MembroClassificacao& MembroClassificacaoProdutos(const char* classe)
{
    for (const MembroClassificacao& m : MembrosClassificacaoProdutos())
        if (std::strcmp(m.classe, classe) == 0)
            return m;
    throw std::logic_error(std::string("tela de classificação desconhecida: ") + classe);
}

void RegistrarTelasProducts()
{
    RegistrarAtualizacaoProducts();
    for (const MembroClassificacao& m : MembrosClassificacaoProdutos())
        RegistrarFormulario(QString::fromUtf8(m.classe), [&m] { return m.criar(); });
    RegistrarFormulario<Tfrmcons_grupo_produto>(QStringLiteral("Tfrmcons_grupo_produto"));
    RegistrarFormulario<Tfrmcons_subgrupo_produto>(QStringLiteral("Tfrmcons_subgrupo_produto"));
    RegistrarFormulario<Tfrmcons_subgrupo_grupo_produto>(QStringLiteral("Tfrmcons_subgrupo_grupo_produto"));
    RegistrarFormulario<Tfrmcons_referencia>(QStringLiteral("Tfrmcons_referencia"));
    RegistrarFormulario<Tfrmcons_grade_produto>(QStringLiteral("Tfrmcons_grade_produto"));
    RegistrarFormulario<Tfrmcons_cores>(QStringLiteral("Tfrmcons_cores"));
    RegistrarFormulario<Tfrmcons_tipo_item_produto>(QStringLiteral("Tfrmcons_tipo_item_produto"));
    RegistrarFormulario<Tfrmcons_genero_item_produto>(QStringLiteral("Tfrmcons_genero_item_produto"));
    RegistrarFormulario<Tfrmcons_estrutura_produto>(QStringLiteral("Tfrmcons_estrutura_produto"));
    RegistrarFormulario<Tfrmcons_lista_servico>(QStringLiteral("Tfrmcons_lista_servico"));
    RegistrarFormulario<Tfrmcons_unidade_medida>(QStringLiteral("Tfrmcons_unidade_medida"));
    RegistrarFormulario<Tfrmcad_produto>(QStringLiteral("Tfrmcad_produto"));
    RegistrarFormulario<Tfrmcons_produto>(QStringLiteral("Tfrmcons_produto"));
    RegistrarFormulario<Tfrmcad_produto_embalagem>(QStringLiteral("Tfrmcad_produto_embalagem"));
    RegistrarFormulario<Tfrmcons_produto_descricao_multipla>(QStringLiteral("Tfrmcons_produto_descricao_multipla"));
    RegistrarFormulario<Tfrmimprimir_produto>(QStringLiteral("Tfrmimprimir_produto"));
    RegistrarFormulario<Tfrmcad_produto_subconjunto_formula>(QStringLiteral("Tfrmcad_produto_subconjunto_formula"));
    RegistrarFormulario<Tfrmcad_produto_montagem>(QStringLiteral("Tfrmcad_produto_montagem"));
}
