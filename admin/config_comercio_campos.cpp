#include "admin/config_comercio_campos.h"

#include <QHash>

namespace {

using T = TipoCampoConfig;
using C = CadastroConfig;

struct Linha {
    const char* aba;
    const char* rotulo;
    const char* coluna;
    TipoCampoConfig tipo;
    const char* itens = "";   // separated by "|"
    const char* valores = ""; // separated by "|"
    const char* descricao = "";
    CadastroConfig cadastro = CadastroConfig::Nenhum;
};

// clang-format off
const Linha linhas[] = {
    {"Geral", "01 - Gera SINTEGRA", "GERA_SINTEGRA", T::Marcador},
    {"Geral", "02 - Gera Código de Barra", "GERA_CODIGO_BARRA", T::Marcador},
    {"Geral", "03 - Utiliza Usuário no Cadastro de Funcionários", "USA_USUARIO_CADASTRO_FUNC", T::Marcador},
    {"Geral", "04 - Duplicar o Cliente nas Outras Empresas Cadastradas", "DUPLICA_CADASTRO_CLIENTE", T::Marcador},
    {"Geral", "05 - Usa Centro de Custo Multiplo", "USA_CENTRO_CUSTO_MULTIPLO", T::Marcador},
    {"Geral", "", "LOGOMARCA", T::Imagem},
    {"Geral", "Prefixo EAN13", "PREFIXO_CODIGO_BARRA_EAN_13", T::Texto},
    {"Geral", "Empresa", "EMPRESA_DESTINO_EXPORTACAO", T::Codigo, "", "", "Empresa Destino Padrão para Exportação dos Dados", C::Empresa},
    {"Geral", "Regime Tributário", "REGIME_TRIBUTARIO", T::Codigo, "", "", "Descrição do Regime Tributário para a NF-e", C::RegimeTributario},
    {"Geral", "% IRPF", "PERCENTUAL_IRPF", T::Numero},
    {"Geral", "Valor IRPF", "VALOR_MINIMO_IRPF", T::Numero},
    {"Geral", "Senha de Prevenção", "SENHA_PREVENCAO", T::SenhaSupervisor},
    {"Geral", "Versão", "VERSAO", T::Texto},
    {"Geral", "% ICMS Simples Nacional Estadual", "ALIQUOTA_ICMS_SIMPLES_NACIONAL", T::Numero},
    {"Geral", "% ICMS Simples Nacional Interestadual", "ALIQUOTA_ICMS_SIMPLES_FORA_EST", T::Numero},
    {"Geral", "Aliq. PIS", "ALIQUOTA_PIS", T::Numero},
    {"Geral", "Aliq. COFINS", "ALIQUOTA_COFINS", T::Numero},
    {"Geral", "% Redução Substituição Tributária para Vendas a Consumidor Enquadrado no Simples Nacional", "REDUCAO_SUBSTITUICAO_SIMPLES", T::Numero},
    {"Geral", "Responsável", "RESPONSAVEL", T::Texto},
    {"Geral", "CPF Responsável", "RESPONSAVEL_CPF", T::Texto},
    {"Geral", "Reg. Junta Coml.", "REGISTRO_JUNTA", T::Texto},
    {"Geral", "Data Registro", "REGISTRO_JUNTA_DATA", T::Data},
    {"Geral", "Contador", "CONTADOR", T::Texto},
    {"Geral", "CPF Contador", "CONTADOR_CPF", T::Texto},
    {"Geral", "CRC Contador", "CONTADOR_CRC", T::Texto},
    {"Geral", "Insc. Municipal", "INSCRICAO_MUNICIPAL", T::Texto},
    {"Geral", "Reg. Conselho", "REGISTRO_CONSELHO", T::Texto},
    {" Compras |Material", "01 - Utiliza Cadastro de Fórmulas de Consumo de Material", "USA_FORMULA_CALCULO_CONSUMO_MAT", T::Marcador},
    {" Compras |Material", "02 - Utiliza Referência na Matéria Prima", "UTILIZA_REFERENCIA_MATERIAL", T::Marcador},
    {" Compras |Material", "03 - Listar Preço de Venda na Matéria Prima", "LISTAR_PRECO_VENDA_MATERIAL", T::Marcador},
    {" Compras |Material", "04 - Utiliza Valor na Entrada de Estoque de Materiais", "UTILIZA_PRECO_ENTRADA_ESTOQUE", T::Marcador},
    {" Compras |Material", "05 - Permite Alterar o Saldo Atual dos Materiais", "PERMITE_ALTERAR_SALDO_MATERIAL", T::Marcador},
    {" Compras |Material", "06 - Utiliza Grade de Fornecedor", "UTILIZA_GRADE_FORNECEDOR", T::Marcador},
    {" Compras |Material", "07 - Informa Documento no Lançamento dos Vencimentos da Nota Fiscal de Compra", "INFORMA_DOCUMEN_ENTRADA_VENCTO", T::Marcador},
    {" Compras |Material", "08 - Permite Informar Produtos Não Cadastrados na Ordem de Compra", "ORDEM_COMPRA_NAO_CADASTRADO", T::Marcador},
    {" Compras |Material", "09 - Atualizar o Preço de Venda dos Materiais ao Lançar a Nota Fiscal de Compra", "ATUALIZA_PRECO_NOTA_COMPRA", T::Marcador},
    {" Compras |Material", "10 - Utilizar Grupo, Subgrupo, Família e Subfamilia no cadastro de Materiais", "USA_GRUPO_FAMILIA_MATERIAL", T::Marcador},
    {" Compras |Material", "11 - Mostra preço de compra na consulta de materias (no lugar do custo)", "MOSTRA_PR_COMPRA_CONS_MATERIAL", T::Marcador},
    {" Compras |Material", "12 - Permitir Digitar o Nome do Motorista e Placa manualmente no Registro de Entrada", "REG_ENTRADA_DIGITAR_MOTORISTA", T::Marcador},
    // The supplier-grouped entry register report with each register's observation.
    {" Compras |Material", "13 - Imprimir a Observação de cada Registro no Relatório dos Registros de Entrada por Fornecedor", "REGISTRO_ENTRADA_OBSERVACAO", T::Marcador},
    {" Compras |Material", "Faturamento Operacional", "FATURAMENTO_OPERACIONAL_ENTRADA", T::GrupoRadio, "Nota Fiscal|Controle Interno", "", "", C::Nenhum},
    {" Compras |Material", "Aliq. PIS Imp.", "ALIQUOTA_PIS_IMPORTACAO", T::Numero},
    {" Compras |Material", "Aliq. COFINS Imp.", "ALIQUOTA_COFINS_IMPORTACAO", T::Numero},
    {" Compras |Material", "Mostrar os Pedidos e Notas dos ultimos", "HISTORICO_MATERIAL_QTD_DIAS", T::Texto},
    {" Compras |Fornecedor", "01 - Permite Cadastrar Fornecedor sem CNPJ", "CADASTRAR_FORNECEDOR_SEM_CNPJ", T::Marcador},
    {" Compras |Fornecedor", "02 - Consulta Histórico do Fornecedor mostrar dados de Todas as Empresas", "HISTORICO_FORNEC_MULTI_EMPRESA", T::Marcador},
    {" Compras |Fornecedor", "03 - Obriga informar o plano de contas no cadastro do Fornecedor", "OBRIGA_PLANO_CONTAS_FORNECEDOR", T::Marcador},
    {" Compras |Pedido de Compra", "01 - Utiliza Unidade de Consumo no Pedido de Compra", "USA_UNIDADE_CONSUMO_PED_COMPRA", T::Marcador},
    {" Compras |Pedido de Compra", "02 - Obriga a Informar a Transportadora no Pedido de Compra", "OBRIGA_TRANSPORTADORA_PC", T::Marcador},
    {" Compras |Pedido de Compra", "03 - Utiliza Controle do Pedido de Compra por Liberação", "USA_LIBERACAO_PEDIDO_COMPRA", T::Marcador},
    {" Compras |Pedido de Compra", "Preço a ser utilizado no Pedido de Compra:", "TIPO_PRECO_PEDIDO_COMPRA", T::Escolha, "Preço de Custo|Preço de Compra|Último Custo", "", "", C::Nenhum},
    {" Compras |Pedido de Compra", "% a mais permitido no pedido de compra", "PERC_QUANTIDADE_PEDIDO_COMPRA", T::Numero},
    {" Compras |Nota Fiscal de Compra", "01 - Validar o CNPJ do destinatário na importação do arquivo XML do fornecedor", "VALIDA_DESTINATARIO_ARQUIVO_XML", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "02 - Permite lançar a mesma data nos campos emissão e vencimento", "PERMITE_USAR_EMISSAO_IGUAL_VENC", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "03 - Alterar preço de custo dos produtos na nota fiscal de compra", "ALTERA_PRECO_CUSTO_NOTA_COMPRA", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "04 - Não permite excluir a nota de compra sem ser administrador", "NAO_EXCLUIR_NOTA_COMPRA_ADM", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "05 - Utiliza data de recebimento da nota fiscal de compra como data de emissão na geração dos títulos a pagar", "USA_RECEBIMENTO_TITULO_PAGAR", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "06 - Não permite alterar a nota de compra paga/sem pedido de compra sem ser administrador.", "NOTA_COMPRA_SENHA_ADMIN_ALT", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "07 - Obriga informar o número do pedido de compra no item na Nota", "OBRIGA_PEDIDO_ITEM_NOTA_COMPRA", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "08 - [Importação XML] - Sempre pesquisar o produto pelo código e descrição na grade do fornecedor", "PESQUISA_GRADE_DESCRICAO", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "09 - [Importação XML] - Grava espelho (sempre cadastrar um produto novo para cada item do XML)", "GRAVA_ESPELHO_XML_COMPRA", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "10 - [Importação XML] - Verificar código de barras de comercialização e tributável ao importar", "VERIFICA_CODIGO_BARRAS_TRIB", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "11 - [Importação XML] - Validar o valor da ordem de compra caso encontre pelos campos xped e nitemped no arquivo xml", "VALIDAR_ORDEM_COMPRA", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "12 - [Importação XML] - Importa itens manualmente (não importa os itens do arquivo xml), apenas as demais informações)", "IMPORTA_ITENS_XML_MANUAL", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "13 - [Importação XML] - Apaga o Arquivo XML Original após Importação", "APAGA_XML_IMPORT_NOTA_COMPRA", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "14 - Utiliza Centro de Custo no Item da Nota de Compra", "USA_CENTRO_CUSTO_IT_ENTRADA", T::Marcador},
    {" Compras |Nota Fiscal de Compra", "Valor limite para emissão MD-e:", "VALOR_LIMITE_EMISSAO_MDE", T::Numero},
    {" Compras |Nota Fiscal de Compra", "Natureza Interna", "CFOP_COMPRA_INTERNA", T::Codigo, "", "", "Descrição da Natureza de Operação Interna Padrão", C::NaturezaOperacao},
    {" Compras |Nota Fiscal de Compra", "Natureza Externa", "CFOP_COMPRA_EXTERNA", T::Codigo, "", "", "Descrição da Natureza de Operação Externa Padrão", C::NaturezaOperacao},
    {" Compras |Requisição de Materiais", "01 - Não permitir lançar Material com Saldo zerado nas Requisições", "VERIFICA_SALDO_MATERIAL_REQUIS", T::Marcador},
    {" Compras |Requisição de Materiais", "02 - Utiliza Centro de Custo nos Itens da Requisição dos Materiais", "USA_CENTRO_CUSTO_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "03 - Utiliza Plano de Contas nos Itens da Requisição dos Materiais", "USA_PLANO_CONTAS_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "04 - Utiliza Funcionário nos Itens da Requisição dos Materiais", "USA_FUNCIONARIO_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "05 - Utiliza Equipamento nos Itens da Requisição dos Materiais", "USA_EQUIPAMENTO_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "06 - Utiliza o Número do Pedido de Venda na Requisição dos Materiais", "USA_PEDIDO_VENDA_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "07 - Utiliza o Preço de Venda do Material na Requisição de Materiais", "USA_PRECO_VENDA_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "08 - Utiliza Equipamento na Requisição dos Materiais por Cliente", "USA_EQUIP_REQUISICAO_CLIENTE", T::Marcador},
    {" Compras |Requisição de Materiais", "09 - Utiliza observação na Requisição de Materiais", "USA_OBS_REQUISICAO_MATERIAIS", T::Marcador},
    {" Compras |Requisição de Materiais", "10 - Utiliza Ordem de Produção na Requisição de Materiais", "USA_ORDEM_PRODUCAO_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "11 - Utiliza Fornecedor na Requisição de Materiais", "USA_FORNECEDOR_REQUISICAO", T::Marcador},
    {" Compras |Requisição de Materiais", "12 - Utiliza Detalhamento na Requisição de Materiais", "USA_DETALHAMENTO_REQUISICAO", T::Marcador},
    {" Compras | Solicitação de Ordem de Compra ", "01 - Utiliza o Numero do Pedido de Compra", "USA_PEDIDO_ORDEM_COMPRA", T::Marcador},
    {"Vendas|Geral", "01 - Consulta Histórico do Cliente - Mostrar Dados de Todas as Empresas", "HISTORICO_CLIENTE_MULTI_EMPRESA", T::Marcador},
    {"Vendas|Geral", "02 - Utiliza Medida nos Itens do Orçamento", "USA_MEDIDA_ITENS_ORCAMENTO", T::Marcador},
    {"Vendas|Geral", "03 - Permite Cadastrar CNPJ igual para Diversas Transportadoras", "GRAVA_CNPJ_IGUAL_TRANSPORTADORA", T::Marcador},
    {"Vendas|Geral", "04 - Utiliza Meta Mensal para Cálculo da Comissão do Representantes", "USA_META_COMISSAO_VENDEDOR", T::Marcador},
    {"Vendas|Geral", "05 - Permite Alterar a Comissão do Representante a cada Venda", "ALTERAR_COMISSAO_VENDA", T::Marcador},
    {"Vendas|Geral", "06 - Utiliza Comissão do Cadastro de Produto e não do Cadastro do Representante", "UTILIZA_COMISSAO_PRODUTO", T::Marcador},
    {"Vendas|Geral", "07 - Utiliza o Valor do Frete por Unidade", "UTILIZA_VALOR_FRETE_UNITARIO", T::Marcador},
    {"Vendas|Geral", "08 - Desconta Valor do Frete por Unidade do Valor Unitário do Produto", "DESCONTA_VALOR_FRETE_PRODUTO", T::Marcador},
    {"Vendas|Geral", "09 - Utilizar Referência dos Produtos no Orçamento", "USA_REFERENCIA_ORCAMENTO", T::Marcador},
    {"Vendas|Geral", "10 - Calcula Substituição Tributária na  Lista da Tabela de Preços", "CALCULA_ST_LISTA_TABELA_PRECO", T::Marcador},
    {"Vendas|Geral", "11 - Utiliza Limite de Crédito nas Vendas", "UTILIZA_LIMITE_CREDITO", T::Marcador},
    {"Vendas|Geral", "12 - Mostra Observação ao informar o Cliente nas Telas de Venda", "MOSTRA_OBS_CLIENTE_VENDA", T::Marcador},
    {"Vendas|Geral", "13 - Permite Informar o Valor Total nos Itens do Controle Interno", "PERMITE_INFORMAR_TOTAL_CI", T::Marcador},
    {"Vendas|Geral", "14 - Utiliza Equipamento no Orçamento", "USA_EQUIPAMENTO_ORCAMENTO", T::Marcador},
    {"Vendas|Geral", "15 - Permite Cadastrar Cliente com  CNPJ igual e IE diferente", "GRAVA_CNPJ_IGUAL_CLIENTE", T::Marcador},
    {"Vendas|Geral", "Gera no Dia", "DIA_VENCIMENTO_REPRESENTANTE", T::Texto},
    {"Vendas|Geral", "Plano Contas", "PLANO_CONTAS_REPRESENTANTE", T::Codigo, "", "", "Descrição do Plano de Contas da Comissão dos Representantes", C::PlanoContas},
    {"Vendas|Produto", "01 - Utiliza Tabela de Cores no Produto", "UTILIZA_TABELA_CORES_PRODUTO", T::Marcador},
    {"Vendas|Produto", "02 - Utiliza a Lista de Desenhos no Produto", "USA_LISTA_DESENHO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "03 - Utiliza Código de Barras no Produto", "USA_CODIGO_BARRA_PRODUTO", T::Marcador},
    {"Vendas|Produto", "04 - Utiliza Múltiplos Códigos de Barra nos Produtos", "UTILIZA_MULTIPLO_CODIGO_BARRA", T::Marcador},
    {"Vendas|Produto", "05 - Permite Cadastrar Cor no Codigo de Barras", "PERMITE_INFORMAR_COR_PRODUTO", T::Marcador},
    {"Vendas|Produto", "06 - Importa Informações Quando Cadastrar Codigo de Barras", "IMPORTAR_CAMPOS_CODIGO_BARRA", T::Marcador},
    {"Vendas|Produto", "07 - Utiliza Complemento no Produto", "USA_COMPLEMENTO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "08 - Utiliza Grade no Produto", "UTILIZA_GRADE_PRODUTO", T::Marcador},
    {"Vendas|Produto", "09 - Utiliza Referência Única ao Cadastrar um Produto", "USA_REFERENCIA_UNICA_PRODUTO", T::Marcador},
    {"Vendas|Produto", "10 - Utiliza a Referência do Produto nas Compras e Vendas", "UTILIZA_REFERENCIA", T::Marcador},
    {"Vendas|Produto", "11 - Utiliza Quantidade no Subconjunto dos Produtos", "USA_QTDE_SUBCONJUNTO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "12 - Utiliza Tempo por Centro de Custo no Cadastro da Composição do Produto", "USA_TEMPO_CENTRO_CUSTO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "13 - Utiliza Medida  (Altura, Largura e Comprimento)  no Subconjunto dos Produtos", "USA_MEDIDA_SUBCONJUNTO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "14 - Utiliza a Medida da Soleira no Cadastro de Embalagem dos Produtos", "USA_MEDIDA_SOLEIRA", T::Marcador},
    {"Vendas|Produto", "15 - Utiliza Somente Produtos do Tipo \"Componente\" no SubConjunto dos Produtos", "USA_COMPONENTE_SUBCONJUNTO_PROD", T::Marcador},
    {"Vendas|Produto", "16 - Utiliza a Composição Técnica do Produto", "USA_COMPOSICAO_TECNICA_PRODUTO", T::Marcador},
    {"Vendas|Produto", "17 - Utiliza Cor na Composição Técnica do Produto", "USA_COR_PRODUTO_COMPOSICAO", T::Marcador},
    {"Vendas|Produto", "18 - Utiliza Percentual de Lucro nos Produtos", "USA_PERCENTUAL_LUCRO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "19 - Informa Processos de Fabricação no Cadastro do Produto", "INFORMA_PROCESSOS_PRODUTO", T::Marcador},
    {"Vendas|Produto", "20 - Gera FCI (Ficha do Conteúdo de Importação) de produtos Importados", "GERA_FCI_PRODUTO", T::Marcador},
    {"Vendas|Produto", "21 - Calcula o Preço de Custo dos Subconjuntos / Consumo da Composição", "CALCULA_PC_PRODUTO_SUBCONJUNTO", T::Marcador},
    {"Vendas|Produto", "22 - Utilizar Empresa no Calculo do Preço de Venda dos Produtos", "USA_EMPRESA_CALCULO_PRECO", T::Marcador},
    {"Vendas|Produto", "23 - Utiliza o Preço de Custo do Produto no Subconjunto", "UTILIZA_PC_PRODUTO_SUBCONJUNTO", T::Marcador},
    {"Vendas|Produto", "24 - Utiliza o Custo Médio na Composição do Produto", "USA_CUSTO_MEDIO_COMP_PRODUTO", T::Marcador},
    {"Vendas|Produto", "25 - Utiliza Descrição em Inglês no Doc. de Exportação", "UTILIZA_DOCUMENTO_EXPORTACAO", T::Marcador},
    {"Vendas|Produto", "26 - Duplicar o Produto nas Outras Empresas Cadastradas", "DUPLICA_CADASTRO_PRODUTO", T::Marcador},
    {"Vendas|Produto", "27 - Utiliza Estrutura do Produto", "USA_ESTRUTURA_PRODUTO", T::Marcador},
    {"Vendas|Produto", "28 - Utiliza Descrição Multipla nos Produtos", "USA_DESCRICAO_MULTIPLA_PRODUTO", T::Marcador},
    {"Vendas|Produto", "29 - Grava a Cubagem no Volume do Produto", "GRAVA_CUBAGEM_NO_VOLUME", T::Marcador},
    {"Vendas|Produto", "30 - Utiliza o Preço de Custo do Material na Base de Composição", "USA_PRECO_CUSTO_MAT_BASE_COMP", T::Marcador},
    {"Vendas|Produto", "31 - Utiliza Cubagem dos Produtos em Milímetros", "USA_CUBAGEM_MILIMETROS", T::Marcador},
    {"Vendas|Produto", "32 - Utiliza Formula de Calculo de Custo dos Produtos", "UTILIZA_FORMULA_CALCULO_CUSTO", T::Marcador},
    {"Vendas|Produto", "33 - Utiliza Setor na Base de Composição dos Produtos", "UTILIZA_SETOR_BASE_PRODUTO", T::Marcador},
    {"Vendas|Produto", "34 - Utiliza Custo dos Materiais na Mão de Obra dos Produtos", "USA_CUSTO_MATERIAL_MAO_DE_OBRA", T::Marcador},
    {"Vendas|Produto", "Ordem das Colunas", "ORDEM_EMBALAGEM_PRODUTO", T::Escolha, "Comprimento, Altura, Espessura|Comprimento, Espessura, Altura|Altura, Espessura, Comprimento|Altura, Comprimento, Espessura|Espessura, Altura, Comprimento|Espessura, Comprimento, Altura", "", "", C::Nenhum},
    {"Vendas|Produto", "Desc. Comprimento", "DESCRICAO_EMBALAGEM_COMPRIMENTO", T::Texto},
    {"Vendas|Produto", "Desc. Altura", "DESCRICAO_EMBALAGEM_ALTURA", T::Texto},
    {"Vendas|Produto", "Desc. Espessura", "DESCRICAO_EMBALAGEM_LARGURA", T::Texto},
    {"Vendas|Produto", "Tipo da Base da Composição Técnica do Produto:", "TIPO_BASE_COMPOSICAO_PRODUTO", T::Escolha, "Base da Composição Técnica|Base da Composição sob Medida", "", "", C::Nenhum},
    {"Vendas|Produto", "Ordem de colunas da consulta de produtos", "OPCAO_CAMPOS_CONSULTA_PRODUTO", T::Escolha, "Código de Barras, Código, Descrição, Referência, Custo, Venda, Estoque|Código de Barras, Código, Descrição, Estoque, Custo, Venda, Referência", "1|2", "", C::Nenhum},
    {"Vendas|Produto", "Filtro padrão ao abrir a tela de pesquisa:", "FILTRO_PADRAO_PESQ_PRODUTO", T::Escolha, "1 - Cadastro|2 - Descrição|3 - Referência|4 - Código de Barras|5 - Complemento", "1|2|3|4|5", "", C::Nenhum},
    {"Vendas|Produto", "Casas Decimais Cubagem", "CASAS_DECIMAIS_CUBAGEM", T::Texto},
    {"Vendas|Pedido de Venda", "01 - Utiliza Medida nos Itens do Pedido de Venda", "USA_MEDIDA_ITENS_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "02 - Utiliza Cubagem nos Itens do Pedido de Venda", "USA_CUBAGEM_ITENS_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "03 - Utiliza Cubagem no Cálculo do Total dos Itens do Pedido de Venda", "USA_CUBAGEM_ITEM_PV_TOTAL", T::Marcador},
    {"Vendas|Pedido de Venda", "04 - Utiliza Observação nos Itens do Pedido de Venda", "USA_OBSERVACAO_IT_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "05 - Utiliza Percentual de Desconto nos Itens do Pedido de Venda", "USA_DESCONTO_ITEM_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "06 - Utiliza Observações para Produção nos Pedidos de Venda", "USA_OBS_PRODUCAO_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "07 - Utiliza o Código da Transportadora como Obrigatório no Pedido de Venda", "TRANSPORTADORA_OBRIGATORIO_PV", T::Marcador},
    {"Vendas|Pedido de Venda", "08 - Utiliza Sequência Única para Pedidos de Venda", "SEQUENCIAL_UNICO_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "09 - Utiliza o Número do Orçamento no Lançamento do Pedido de Venda", "UTILIZA_ORCAMENTO_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "10 - Utiliza Impressão da Ordem de Produção nos Pedidos de Venda", "IMPRIME_ORDEM_PRODUCAO_PEDIDO", T::Marcador},
    {"Vendas|Pedido de Venda", "11 - Permite Alterar Pedidos de Venda Faturados", "PERMITE_ALTERAR_PEDIDO_FATURADO", T::Marcador},
    {"Vendas|Pedido de Venda", "12 - Permite Alterar Pedidos de Venda Programado", "PERMITE_ALTERAR_PEDIDO_PROGRAM", T::Marcador},
    {"Vendas|Pedido de Venda", "13 - Gera Cópia de Segurança do Pedido de Venda", "DUPLICA_PEDIDO_VENDA_EMPRESAS", T::Marcador},
    {"Vendas|Pedido de Venda", "14 - Verificar se Produto possui Cubagem no cadastro, se não tiver permite informar a mesma no Pedido de Venda", "USA_CUBAGEM_PRODUTO_PEDIDO", T::Marcador},
    {"Vendas|Pedido de Venda", "15 - Utiliza Embalagem nos Itens do Pedido de Venda", "UTILIZA_EMBALAGEM_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "16 - Utiliza o Valor do Pedido nos Itens do Pedido de Venda", "UTILIZA_VALOR_PEDIDO_IT_PV", T::Marcador},
    {"Vendas|Pedido de Venda", "17 - Utiliza a Marca no Pedido de Venda", "UTILIZA_MARCA_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "18 - Utiliza Cliente Final no Lançamento do Pedido de Venda", "UTILIZA_CLIENTE_FINAL_PV", T::Marcador},
    {"Vendas|Pedido de Venda", "19 - Somente usuário administrador pode liberar o Pedido de Venda", "SOMENTE_ADM_LIBERA_PV", T::Marcador},
    {"Vendas|Pedido de Venda", "20 - Verificar se Produto possui Código de Barra no cadastro, se não tiver informar ao Usuário", "USA_COD_BARRA_PRODUTO_PEDIDO", T::Marcador},
    {"Vendas|Pedido de Venda", "21 - Imprimir Checklist no Pedido de Venda", "IMPRIME_CHECKLIST_ENGENHARIA", T::Marcador},
    {"Vendas|Pedido de Venda", "22 - Gerar Ordem de Produção ao gravar o Pedido de Venda", "GERA_PRODUCAO_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "23 - Utiliza NCM nos itens do orçamento", "USA_NCM_ITEM_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "24 - Utiliza Produto Padrão no Orçamento", "USA_PRODUTO_PADRAO_ORCAMENTO", T::Marcador},
    {"Vendas|Pedido de Venda", "25 - Utiliza Vencimentos no Pedido de Venda", "USA_VENCIMENTO_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Pedido de Venda", "26 - Utiliza Número do Pedido no campo Ordem de Compra", "USA_NUMERO_PEDIDO_ORDEM_COMPRA", T::Marcador},
    {"Vendas|Pedido de Venda", "Fórmula do Cálculo do Peso Bruto no Pedido de Venda:", "FORMULA_CALCULO_PESO_BRUTO_PV", T::Escolha, "Quantidade do Produto X Peso Bruto|Cubagem do Produto X Peso Bruto", "", "", C::Nenhum},
    {"Vendas|Pedido de Venda", "Tipo do Pedido de Venda:", "TIPO_PEDIDO_VENDA", T::Escolha, "Facção|Madereira", "", "", C::Nenhum},
    {"Vendas|Nota Fiscal| Geral ", "01 - Utiliza Limite de Itens a Faturar na Nota Fiscal", "USA_LIMITE_ITENS_NOTA_FISCAL", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "02 - Utiliza NSU Única na Nota Fiscal de Saída", "UTILIZA_NSU_UNICA_NOTA_FISCAL", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "03 - Utiliza Prestação de Serviço na Nota Fiscal de Venda", "USA_SERVICO_NOTA_FISCAL_VENDA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "04 - Utiliza Sequencial Único para as Notas Fiscais, mesmo sendo Multi-Empresa", "SEQUENCIAL_UNICO_NOTA_FISCAL", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "05 - Utiliza Código de Barras na Nota Fiscal", "USA_CODIGO_BARRA_NOTA_VENDA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "06 - Utiliza Endereço de Entrega na Nota Fiscal", "USA_ENDERECO_ENTREGA_NOTA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "07 - Permite Alterar o IPI ao digitar a Nota Fiscal de Venda", "NOTA_ALTERAR_IPI", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "08 - Permite Alterar o ICMS ao digitar a Nota Fiscal de Venda", "NOTA_ALTERAR_ICMS", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "09 - Permite Alterar a Substituição Tributária ao digitar a Nota Fiscal de Venda", "NOTA_ALTERAR_SUBSTITUICAO", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "10 - Permite Alterar o Valor dos Produtos Quando Importado do Pedido de Venda", "NOTA_PEDIDO_ALTERA_PRECO_PRODUT", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "11 - Gera Parcela Única dos Impostos (IPI, Substituição Tributária e Frete) da Nota Fiscal", "GERA_PARCELA_UNICA_IMPOSTOS_NF", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "12 - Gera Títulos a Receber na Nota Fiscal", "NOTA_GERA_TITULO_RECEBER", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "13 - Utiliza o Preço Máximo e Mínimo do Produto no Lançamento da Nota", "UTILIZA_PRECO_MIN_MAX_PRODUTO", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "14 - Mostra o número e o sequencial do Pedido de Venda nos Produtos da Nota Fiscal...", "MOSTRA_NUMERO_PEDIDO_VENDA_ITNF", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "15 - Mostra o Endereço de Cobrança nas Observações da Impressão da Nota Fiscal...", "MOSTRA_ENDERECO_COBRANCA_NF", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "16 - Acrescentar Imposto Interestadual na Primeira Parcela", "GERA_ICMS_PRIMEIRA_PARCELA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "17 - Utilizar Taxa de Conversão do Dolar", "USA_TAXA_CONVERSAO_DOLAR", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "18 - Lançar Estoque dos Produtos ao Emitir NFe entre Empresas", "LANCAR_ESTOQUE_NFE_EMPRESAS", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "19 - Lançar Somente o Valor Total na Duplicata da NFe", "USA_TOTAL_DUPLICATA_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "20 - Importa a Observação do Pedido de Venda para a Nota Fiscal", "IMPORTA_OBSERVACAO_PEDIDO_NOTA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "21 - Adicionar informações da contabilidade na nota fiscal para download", "ADICIONAR_AUTXML", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "22 - Gerar Arquivo SUFRAMA (Chave de Acesso da NFe)", "GERAR_ARQUIVO_SUFRAMA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "23 - Gerar financeiro somente após autorizar a nota fiscal", "GERAR_FINANCEIRO_AUTORIZA_NOTA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "24 - Movimentar estoque após autorizar a nota fiscal", "MOVIMENTAR_EST_AUTORIZA_NOTA", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "25 - Utiliza Desconto por Valor", "UTILIZA_VALOR_DESCONTO_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "26 - Emite Etiqueta de Embarque e Recibo de Entrega na Expedição", "EMITE_ETIQUETA_EMBARQUE", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "27 - Etiqueta de Embalagem por Faixa de Volumes (Volume Inicial / Volume Final)", "ETIQUETA_EMBALAGEM_VOLUMES", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "28 - Parcelas da Nota Fiscal sem a Substituição Tributária, somada somente na Primeira Parcela", "ST_PRIMEIRA_PARCELA_NF", T::Marcador},
    {"Vendas|Nota Fiscal| Geral ", "Prazo Vencimento Impostos:", "PRAZO_PARCELA_UNICA_IMPOSTOS_NF", T::Texto},
    {"Vendas|Nota Fiscal| Geral ", "% Ret. Imposto de Renda", "PERC_RETENCAO_IR", T::Numero},
    {"Vendas|Nota Fiscal| Geral ", "Aliquota Reduzida DIFAL", "ALIQUOTA_REDUZIDA_DIFAL", T::Numero},
    {"Vendas|Nota Fiscal| NF-e 1 ", "01 - Utiliza Nota Fiscal Eletrônica ( NF-e )", "UTILIZA_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "02 - Utiliza Nota Fiscal Eletrônica ( NF-e ) Versão 2.0", "UTILIZA_NFE_VERSAO_2_0", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "03 - Envia Cópia da NF-e para o seguinte E-mail:", "ENVIAR_COPIA_NFE_POR_EMAIL", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "05 - Envia E-Mail da NF-e para o Representante", "ENVIAR_EMAIL_NFE_REPRESENTANTE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "06 - Não informar e-mail do cliente no arquivo XML da NF-e", "NAO_INFORMA_EMAIL_XML_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "07 - Obriga informar a placa no lançamento da NF-e", "OBRIGA_PLACA_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "08 - Utiliza cadastro da empresa no XML da NF-e", "USA_CADASTRO_EMPRESA_XML_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "09 - Imprime Fone do Cliente na NF-e", "IMPRIMIR_FONE_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "10 - Baixar Titulo a Pagar das Notas Devolvidas", "BAIXAR_PAGAR_DEVOLUCAO_COMPRA", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "11 - Utiliza layout específico no envio de e-mail da NF-e", "USA_LAYOUT_ESPECIFICO_EMAIL_NF", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "12 - Separa envio de e-mail da NF-e por empresa. E-mail para envio:", "SEPARA_ENVIO_EMAIL_NFE_EMPRESA", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "13 - Envia arquivo zipado com o XML e o PDF da NF-e", "ENVIA_ARQUIVO_ZIP_XML_PDF_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "14 - Lista a Fatura da Nota Fiscal no Arquivo XML quando o Indicador da Forma de Pagamento for \"0 - PAGAMENTO A VISTA\"", "LISTAR_FATURA_AVISTA_XML_NFE", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "15 - Imprimir a LOGO acima  dos dados do emitente", "DANFE_LOGO_EM_CIMA", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "16 - Imprimir a LOGO de forma ESTENDIDA (ocupará toda a área do quadro de identificação do emitente)", "DANFE_LOGO_ESTENDIDA", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "17 - Envia E-Mail da NF-e como cópia oculta no Outlook", "ENVIA_EMAIL_NFE_COPIA_OCULTA", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "18 - Agrupar a impressão da NF-e quando selecionada várias cópias", "DANFE_AGRUPAR_NUM_COPIAS", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "19 - Adicionar os valores de PIS/COFINS nas informações complementares da NF-e", "GERA_PIS_COFINS_INF_ADICIONAL", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "20 - Incluir o CNPJ da Contabilidade no arquivo XML da NF-e (autXML)", "INCLUIR_CNPJ_CONTABILIDADE_XML", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "21 - Utiliza Código de Barra dos Produtos na DANFE", "UTILIZA_CODIGO_BARRA_PROD_NF", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Ambiente da NF-e", "AMBIENTE_NFE", T::GrupoRadio, "Produção|Homologação", "", "", C::Nenhum},
    {"Vendas|Nota Fiscal| NF-e 1 ", "", "ENDERECO_COPIA_NFE_POR_EMAIL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Opção da Impressão da DANFE", "TIPO_IMPRESSAO_DANFE", T::GrupoRadio, "Retrato|Paisagem", "1|2", "", C::Nenhum},
    {"Vendas|Nota Fiscal| NF-e 1 ", "", "EMAIL_ENVIO_NFE", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Forma Pagto", "FORMA_PAGTO_DEVOLUCAO_COMPRA", T::Codigo, "", "", "Descrição da Forma de Pagamento para Baixa de Devolução", C::FormaPagamentoDevolucao},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Limite Itens Faturar", "QUANTIDADE_ITENS_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Time Out (ms)", "TIMEOUT_NFE", T::Numero},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Informação do Campo: Quantidade", "NFE_UTILIZAR_QTDE_VOLUME", T::Escolha, "QUANTIDADE|VOLUME", "", "", C::Nenhum},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Espécie", "NOTA_ESPECIE", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Marca", "NOTA_MARCA", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 1 ", "Série", "NOTA_SERIE", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 1 ", "% Fundo Rural", "PERCENTUAL_FUNDO_RURAL", T::Numero},
    {"Vendas|Nota Fiscal| NF-e 2 ", "01 - Enviar os arquivos das Notas Fiscais Autorizadas para o FTP", "NFE_FTP_ENVIAR", T::Marcador},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Tam. Fonte Emitente................:", "DANFE_TAMANHO_FONTE_EMITENTE", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Tam. Fonte Endereço Emitente:", "DANFE_TAMANHO_FONTE_ENDERECO", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Endereço do FTP", "NFE_FTP_ENDERECO", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Tam. Fonte Demais Campos.....:", "DANFE_TAMANHO_FONTE", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Pasta", "NFE_FTP_PASTA", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Quantidade de Cópias..............:", "QTD_COPIAS_NFE", T::Numero},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Tamanho código produto.........:", "DANFE_TAMANHO_CODIGO_PRODUTO", T::Numero},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Usuário", "NFE_FTP_USUARIO", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Senha", "NFE_FTP_SENHA", T::Senha},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Unidades de Medidas a serem impressas", "NFE_TIPO_IMPRESSAO_UNIDADE", T::Escolha, "Comercial|Tributável|Comercial e Tributável", "", "", C::Nenhum},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Observacao Extra 01 da Nota Fiscal", "OBSERVACAO_EXTRA_01_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Observacao Extra 02 da Nota Fiscal", "OBSERVACAO_EXTRA_02_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Observacao Extra 03 da Nota Fiscal", "OBSERVACAO_EXTRA_03_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Observacao Extra 04 da Nota Fiscal", "OBSERVACAO_EXTRA_04_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Observacao Extra 05 da Nota Fiscal", "OBSERVACAO_EXTRA_05_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Observacao Extra 06 da Nota Fiscal", "OBSERVACAO_EXTRA_06_NOTA_FISCAL", T::Texto},
    {"Vendas|Nota Fiscal| NF-e 2 ", "Endereço para Salvar os arquivos (XML) das NFe:", "ENDERECO_SALVAR_XML_NFE", T::Pasta},
    {"Vendas|Nota Fiscal| Texto Envio E-mail NFe ", "", "TEXTO_ENVIO_EMAIL_NFE", T::TextoRico},
    {"Vendas|Faturamento", "01 - Utiliza Lote de Produção nos Pedidos, Controle Interno e Nota Fiscal", "USA_LOTE_PRODUCAO_VENDA", T::Marcador},
    {"Vendas|Faturamento", "02 - Utiliza a Observação de Faturamento do Produto no Faturamento", "USA_OBS_FATURAMENTO_PRODUTO", T::Marcador},
    {"Vendas|Faturamento", "03 - Utiliza Tabela de Preço de Venda", "UTILIZA_TABELA_PRECO_VENDA", T::Marcador},
    {"Vendas|Faturamento", "04 - Utiliza Bonificação nas Vendas", "UTILIZA_BONIFICACAO", T::Marcador},
    {"Vendas|Faturamento", "05 - Consulta o Historico do Cliente na Venda", "CONSULTAR_HISTORICO_CLIENTE", T::Marcador},
    {"Vendas|Faturamento", "06 - Verifica Estoque (Insuficiente) dos Produtos ao Efetuar uma Venda", "VERIFICA_ESTOQUE_PRODUTO_VENDA", T::Marcador},
    {"Vendas|Faturamento", "07 - Usa Complemento nos Itens da Nota Fiscal e Pedido de Venda", "USA_COMPLEMENTO_ITENS_VENDA", T::Marcador},
    {"Vendas|Faturamento", "08 - Utiliza a Senha de Prevenção para Valores abaixo do Preço Mínimo", "UTILIZA_SENHA_PRECO_MINIMO", T::Marcador},
    {"Vendas|Faturamento", "09 - Considera dia do faturamento como o primeiro dia de vencimento, exemplo: faturamento dia 10, 15 dias de prazo, vencimento ficaria para o dia 24.", "UTILIZA_DIA_FATURAMENTO_VENCTO", T::Marcador},
    {"Vendas|Faturamento", "10 - Soma Valor IPI, Valor Substituição, Frete e Despesas somente na Primeira Parcela do Controle Interno e Nota Fiscal", "SOMAR_IMPOSTOS_PRIMEIRA_PARCELA", T::Marcador},
    {"Vendas|Faturamento", "11 - Soma Valor Substituição no Total do Controle Interno", "SOMA_VALOR_ST_CONTROLE_INTERNO", T::Marcador},
    {"Vendas|Faturamento", "12 - Sempre Efetuar a Baixa Integral do Pedido de Venda", "BAIXA_INTEGRAL_PEDIDO_VENDA", T::Marcador},
    {"Vendas|Faturamento", "Forma de Faturamento na Nota Fiscal", "FORMA_FATURAMENTO_NOTA_FISCAL", T::GrupoRadio, "Pedido Cliente|Controle Interno", "", "", C::Nenhum},
    {"Vendas|Faturamento", "Fórmula de Cálculo do Frete na Venda", "CALCULO_FRETE_VENDA", T::GrupoRadio, "Soma o Valor do Frete com o Total dos Produtos|Destaca apenas o Frete, sem somar no Total dos Produtos|Soma o Valor do Frete apenas no Total", "", "", C::Nenhum},
    {"Vendas|Faturamento", "Utiliza o Lote:", "TIPO_LOTE", T::Escolha, "Lote Producao|Lote Fabricacao", "", "", C::Nenhum},
    {"Vendas|Faturamento", "Baixar o Pedido por:", "BAIXA_PEDIDO_VENDA", T::Escolha, "Nota Fiscal|Nenhum", "", "", C::Nenhum},
    {"Vendas|Conhecimento de Transporte", "01 - Carregar as Informações do \"Destinatário\" no campo \"Tomador do Serviço\"", "USA_DEST_TOMADOR_CTE", T::Marcador},
    {"Vendas|Conhecimento de Transporte", "02 - Utiliza campos Plano de Contas e Centro de Custo no Conhecimento de Transporte", "UTILIZA_P_CONTAS_C_CUSTO_CTE", T::Marcador},
    {"Vendas|Conhecimento de Transporte", "Série", "SERIE_CONHECIMENTO_TRANSPORTE", T::Texto},
    {"Vendas|Conhecimento de Transporte", "Time Out (ms)", "TIMEOUT_CTE", T::Numero},
    {"Vendas|Conhecimento de Transporte", "Ambiente da CT-e", "AMBIENTE_CTE", T::GrupoRadio, "Produção|Homologação", "", "", C::Nenhum},
    {"Vendas|Conhecimento de Transporte", "Opção da Impressão da DACTE", "OPCAO_IMPRESSAO_CTE", T::GrupoRadio, "Retrato|Paisagem", "", "", C::Nenhum},
    {"Vendas|Conhecimento de Transporte", "Nº Registro Transporte Rodoviário", "REGISTRO_TRANSPORTE_RODOVIARIO", T::Texto},
    {"Vendas|Conhecimento de Transporte", "Produto Padrão", "PRODUTO_PADRAO_CTE", T::Texto},
    {"Vendas|Conhecimento de Transporte", "Remetente", "REMETENTE_PADRAO_CTE", T::Codigo, "", "", "Razão Social / Nome do Remetente", C::Cliente},
    {"Vendas|Conhecimento de Transporte", "Natureza Interna", "NATUREZA_OPERACAO_CT_INTERNA", T::Codigo, "", "", "Descrição da Natureza de Operação Interna", C::NaturezaOperacao},
    {"Vendas|Conhecimento de Transporte", "Natureza Externa", "NATUREZA_OPERACAO_CT_EXTERNA", T::Codigo, "", "", "Descrição da Natureza de Operação Externa", C::NaturezaOperacao},
    {"Vendas|Conhecimento de Transporte", "Empresa", "EMPRESA_IMPORTACAO_CTE", T::Codigo, "", "", "Empresa para Importação dos Dados da NF-e", C::Empresa},
    {"Vendas|Conhecimento de Transporte", "Tomador Serviço", "TOMADOR_SERVICO_CTE", T::Codigo, "", "", "Razão Social / Nome do Tomador do Serviço", C::Cliente},
    {"Vendas|Conhecimento de Frete", "Centro Custo", "CENTRO_CUSTO_FRETE_COMPRA", T::Codigo, "", "", "Descrição do Centro de Custo do Conhecimento de Frete de Compra", C::CentroCusto},
    {"Vendas|Conhecimento de Frete", "Plano Contas", "PLANO_CONTAS_CONHECIMENTO_FRETE", T::Codigo, "", "", "Descrição do Plano de Contas do Conhecimento de Frete de Compra", C::PlanoContas},
    {"Vendas|Conhecimento de Frete", "Centro Custo", "CENTRO_CUSTO_FRETE_VENDA", T::Codigo, "", "", "Descrição do Centro de Custo do Conhecimento de Frete de Venda", C::CentroCusto},
    {"Vendas|Cliente", "01 - Utiliza Equipamento no Cadastro de Clientes", "USA_EQUIPAMENTO_CAD_CLIENTE", T::Marcador},
    {"Vendas|Cliente", "02 - Obriga a Transportadora no Cadastro de Clientes", "OBRIGA_TRANSPORTADORA_CLI", T::Marcador},
    {"Vendas|Cliente", "03 - Obriga a Instrução de Cobrança no Cadastro de Clientes", "OBRIGA_INSTRUCAO_COBRANCA_CLI", T::Marcador},
    {"Vendas|Cliente", "04 - Obriga a Modalidade Frete no Cadastro de Clientes", "OBRIGA_MODALIDADE_FRETE_CLI", T::Marcador},
    {"Vendas|Cliente", "05 - Obrigar a Informar a CFOP de Venda no Cadastro do Cliente", "CLIENTE_OBRIGA_CFOP_VENDA", T::Marcador},
    {"Vendas|Cliente", "06 - Obrigar a Informar o Representante no Cadastro do Cliente", "CLIENTE_OBRIGA_REPRESENTANTE", T::Marcador},
    {"Vendas|MDFe", "Série", "SERIE_MDFE", T::Texto},
    {"Vendas|MDFe", "Time Out (ms)", "TIMEOUT_MDFE", T::Numero},
    {"Vendas|MDFe", "Ambiente do MDF-e", "AMBIENTE_MDFE", T::GrupoRadio, "Produção|Homologação", "", "", C::Nenhum},
    {"Vendas|Mala Direta", "O servidor de saída requer autenticação", "EMAIL_REQUER_AUTENTICACAO", T::Marcador},
    {"Vendas|Mala Direta", "Utilizar conexão criptografada", "EMAIL_UTILIZAR_CRIPTOGRAFIA", T::Marcador},
    {"Vendas|Mala Direta", "Porta de saída", "EMAIL_PORTA_SAIDA", T::Texto},
    {"Vendas|Mala Direta", "Tempo de espera entre envio/remessa de email (minutos)", "MALA_DIRETA_TEMPO_MINUTOS", T::Texto},
    {"Vendas|Mala Direta", "Endereço do servidor de saída do email", "EMAIL_SERVIDOR_SAIDA", T::Texto},
    {"Vendas|Mala Direta", "Quantidade de emails por envio/remessa", "MALA_DIRETA_QTDE_ENVIO", T::Texto},
    {"Vendas|Mala Direta", "Email utilizado para enviar (nome do usuário do servidor do email)", "EMAIL_NOME_USUARIO", T::Texto},
    {"Vendas|Mala Direta", "Senha do usuário", "EMAIL_SENHA", T::Senha},
    {"Vendas|Mala Direta", "", "EMAIL_TIPO_CRIPTOGRAFIA", T::Escolha, "|sslvSSLv2|sslvSSLv23|sslvSSLv3|sslvTLSv1", "", "", C::Nenhum},
    {"Financeiro|Geral", "01 - Utiliza Financeiro Contábil", "UTILIZA_FINANCEIRO_CONTABIL", T::Marcador},
    {"Financeiro|Geral", "02 - Utiliza o Centro de Custo no Lançamento das Receitas e Despesas", "USA_CENTRO_CUSTO_FINANCEIRO", T::Marcador},
    {"Financeiro|Geral", "03 - Calcula Juros nos Recebimentos dos Titulos com Cheques", "CALCULA_JUROS_CH_COMISSAO_VEND", T::Marcador},
    {"Financeiro|Geral", "04 - Permite Alterar a Comissão dos Títulos a Receber quando já Empenhados", "PERMITE_ALTERAR_COMIS_EMPENHADA", T::Marcador},
    {"Financeiro|Geral", "05 - Utiliza a Instrução de Cobrança no Lançamento de Cheques Recebidos", "OBRIGA_INSTRUCAO_CHEQUE_REC", T::Marcador},
    {"Financeiro|Geral", "06 - Não Controla Conta Corrente nas Compras e Vendas", "NAO_CONTROLA_CONTA_CORRENTE", T::Marcador},
    {"Financeiro|Geral", "07 - Não Controla Tipo de Cobrança nas Compras e Vendas", "NAO_CONTROLA_TIPO_COBRANCA", T::Marcador},
    {"Financeiro|Geral", "08 - Não Gerar Títulos Quebrados, Jogar diferença para a Primeira Parcela", "NAO_GERAR_TITULO_QUEBRADO", T::Marcador},
    {"Financeiro|Geral", "09 - Não Gerar Títulos Quebrados, Jogar diferença para a Última Parcela", "NAO_GERAR_TITULO_QUEBRADO_FIM", T::Marcador},
    {"Financeiro|Geral", "10 - Informa Funcionários no Cadastro do Centro de Custo", "UTILIZA_FUNCIONAR_CENTRO_CUSTO", T::Marcador},
    {"Financeiro|Geral", "11 - Utiliza Código Reduzido na Consulta do Plano de Contas", "USA_COD_REDUZIDO_PLANO_CONTAS", T::Marcador},
    {"Financeiro|Geral", "12 - Utiliza Cadastro de Descrição de Receita/Despesa", "USA_CAD_DESCR_RECEITA_DESPESA", T::Marcador},
    {"Financeiro|Geral", "13 - Grava Número da Ordem de Compra do Pedido de Venda na Referência do Título a Receber", "GRAVA_NUMERO_PED_CLI_RECEBER", T::Marcador},
    {"Financeiro|Geral", "14 - Gera novo Título a Receber dos Juros Pendentes no Contas a Receber, com vencimento diferente do Título a Receber", "GERA_RECEBER_JUROS_PENDENTE", T::Marcador},
    {"Financeiro|Geral", "15 - Envia uma Cópia do Titulo em Aberto do Cliente para o E-mail do Representante", "ENVIAR_EMAIL_TITULO_ABERTO_REP", T::Marcador},
    {"Financeiro|Geral", "16 - Não Permitir Lançar Data de Baixa Menor que a Emissão na Baixa das Contas a Pagar", "VERIFICA_DATA_BAIXA_PAGAR", T::Marcador},
    {"Financeiro|Geral", "17 - Não Permitir Lançar Data de Baixa Menor que a Emissão na Baixa das Contas a Receber", "VERIFICA_DATA_BAIXA_RECEBER", T::Marcador},
    {"Financeiro|Geral", "18 - Utiliza Impressão  da Ordem de Pagamento", "UTILIZA_ORDEM_PAGAMENTO", T::Marcador},
    {"Financeiro|Geral", "19 - Mostra o Plano de Contas antes do Centro de Custo na Tela da Despesa", "MOSTRA_PC_ANTES_CC", T::Marcador},
    {"Financeiro|Geral", "20 - Gera Títulos a Receber no Contas a Receber a Partir do Conhecimento de Transporte", "GERA_RECEBER_CTE", T::Marcador},
    {"Financeiro|Geral", "21 - Utiliza Situação do Título no lançamento da Despesa/Nota Fiscal de Compra", "UTILIZA_SITUACAO_TITULO_PAGAR", T::Marcador},
    {"Financeiro|Geral", "22 - Valida data de emissão no lançamento de Receita/Despesa", "VALIDA_EMISSAO_DESPESA_RECEITA", T::Marcador},
    {"Financeiro|Geral", "23 - Utiliza campo tipo de documento na tela da despesa", "UTILIZA_TIPO_DOC_DESPESAS", T::Marcador},
    {"Financeiro|Geral", "24 - Utiliza campo numero de documento na tela da despesa", "UTILIZA_NUMERO_DOC_DESPESAS", T::Marcador},
    {"Financeiro|Geral", "25 - Usa senha de administrador para baixar titulos a pagar e a receber", "USA_SENHA_ADMIN_BAIXA_TITULO", T::Marcador},
    {"Financeiro|Geral", "26 - Usa boleto externo (habilita para informar o numero do boleto manualmente)", "UTILIZA_BOLETO_EXTERNO", T::Marcador},
    {"Financeiro|Geral", "Ordenação Contas a Pagar", "TIPO_ORDENACAO_DATA_PAGAR", T::Escolha, "Crescente|Decrescente|Abertos Crescente / Pagos Decrescente|Abertos Decrescente / Pagos Crescente", "", "", C::Nenhum},
    {"Financeiro|Geral", "Ordenação Contas a Receber", "TIPO_ORDENACAO_DATA_RECEBER", T::Escolha, "Crescente|Decrescente|Abertos Crescente / Pagos Decrescente|Abertos Decrescente / Pagos Crescente", "", "", C::Nenhum},
    {"Financeiro|Geral", "Condição Pagto Padrão nos Vencimentos", "COND_PAGTO_PADRAO_VENCIMENTO", T::Escolha, "A Vista|A Prazo", "", "", C::Nenhum},
    {"Financeiro|Geral", "Calcular juros por dia de atraso após", "JUROS_DIAS_ATRAZO", T::Texto},
    {"Financeiro|Geral", "Juro Atraso", "JURO_ATRAZO_MENSAL", T::Numero},
    {"Financeiro|Geral", "Observação do Relatório de Comissão", "OBSERVACAO_REL_COMISSAO", T::Texto},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_TITULO_CHEQUE_RECEBIDO", T::Codigo, "", "", "Descrição da S. T. na Cobrança do Cheque Recebido", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_CHEQUE_RECEBIDO", T::Codigo, "", "", "Descrição da F. P. na Baixa do Cheque Recebido", C::FormaPagamento},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_CHEQUE_EMITIDO", T::Codigo, "", "", "Descrição da F. P. na Cobrança com Cheque Emitido", C::FormaPagamento},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_DINHEIRO", T::Codigo, "", "", "Descrição da F. P. na Cobrança com Dinheiro", C::FormaPagamento},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_TITULO_DESCONTO_TITULO", T::Codigo, "", "", "Descrição da S. T. na Emissão das Duplicatas Descontadas", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_DESCONTO_TITULO", T::Codigo, "", "", "Descrição da F. P. na Baixa das Dupl. Descontadas", C::FormaPagamentoContabil},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_TITULO_DUPLICATA", T::Codigo, "", "", "Descrição da S. T. na Emissão das Duplicatas ( Cobrança Simples )", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_TITULO_DEVOLUCAO_VENDA", T::Codigo, "", "", "Descrição da S. T. na Devolução de Vendas", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_RENEGOCIACAO_TITULO", T::Codigo, "", "", "Descrição da S. T. na Renegociação do Título", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_BOLETO", T::Codigo, "", "", "Descrição da F. P. na Baixa dos Boletos (Retorno)", C::FormaPagamento},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_TITULO_RECTO_ENDOSSO", T::Codigo, "", "", "Descrição da S. T. do Título a  RECEBER no Endosso", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_RECTO_ENDOSSO", T::Codigo, "", "", "Descrição da F. P. do Título a  RECEBER no Endosso", C::FormaPagamentoContabil},
    {"Financeiro|Situação Título e Forma Pagto", "Situação", "SITUACAO_TITULO_PAGAR_ENDOSSO", T::Codigo, "", "", "Descrição da S. T. do Título a  PAGAR no Endosso", C::SituacaoTitulo},
    {"Financeiro|Situação Título e Forma Pagto", "Forma Pagto", "FORMA_PAGAMENTO_PAGAR_ENDOSSO", T::Codigo, "", "", "Descrição da F. P. do Título a  PAGAR no Endosso", C::FormaPagamentoContabil},
    {"Financeiro|Previsão do Fluxo de Caixa", "Gasto Fixo Mensal da Matéria Prima", "GASTO_FIXO_MENSAL_MATERIA_PRIMA", T::Codigo, "", "", "", C::GastoFixoMensal},
    {"Financeiro| Boletos ", "01 - Permite Informar Valor da Tarifa Bancária sobre Boleto no Momento da Baixa do Contas a Receber", "INFORMA_TARIFA_BOLETO_RECEBER", T::Marcador},
    {"Financeiro| Boletos ", "02 - Não Somar os Juros e Descontos no Valor Total do Título do Arquivo de Retorno dos Boletos", "NAO_SOMA_JUROS_DESCONTO_TOTAL", T::Marcador},
    {"Financeiro| Boletos ", "03 - Informa Protesto no Boleto Automaticamente", "INFORMA_PROTESTO_BOLETO", T::Marcador},
    {"Financeiro| Boletos ", "04 - Gravar Titulo a Pagar da Despesa dos Boletos no Recebimento do Lote", "GRAVA_DESPESA_BOLETO", T::Marcador},
    {"Produção", "01 - Gera Contas a Pagar na Baixa das Ordens de Serviço", "BAIXA_O_S_USA_FATURAMENTO", T::Marcador},
    {"Produção", "02 - Na Baixa da Ordem de Serviço, Utilizar Pagamento Parcial para Peças de 2ª Mão", "PAGTO_PARCIAL_PECAS_2_OS", T::Marcador},
    {"Produção", "03 - Utiliza Centro de Custo na Entrada e Saída de Produtos", "USA_CENTRO_MOVIMENTA_ESTOQUE", T::Marcador},
    {"Produção", "04 - Utiliza Plano de Contas no Cadastro do Centro de Custo", "USA_PLANO_CONTAS_CENTRO_CUSTO", T::Marcador},
    {"Produção", "05 - Permite Baixar o Estoque dos Materiais pela Composição dos Produtos", "BAIXA_ESTOQUE_COMPOSICAO", T::Marcador},
    {"Produção", "06 - Permitir gerar Ordem de Produção somente dos Pedidos de Venda com status Liberado", "GERAR_OP_SOMENTE_PV_LIBERADOS", T::Marcador},
    {"Produção", "07 - Utiliza Número de Chapas e Número de Pallets", "UTILIZA_CHAPAS_PALLETS_OP", T::Marcador},
    {"Produção", "08 - Utiliza a Impressão do Resumo de Carga", "UTILIZA_RESUMO_CARGA", T::Marcador},
    {"Produção", "09 - Utiliza a Impressão da Lista dos Materiais", "UTILIZA_LISTA_MATERIAIS", T::Marcador},
    {"Produção", "10 - Obrigar o usuário a informar o campo Nº Ordem Produção", "OBRIGA_NUMERO_ORDEM_PRODUCAO", T::Marcador},
    {"Produção", "11 - Utiliza Cadastro de Setor na Composição Técnica do Produto", "USA_SETOR_COMPOSICAO_PRODUTO", T::Marcador},
    {"Produção", "12 - Utiliza Peso na Ordem de Produção", "UTILIZA_PESO_OP", T::Marcador},
    {"Produção", "Tipo da Ordem de Produção:", "TIPO_ORDEM_PRODUCAO", T::Escolha, "Facção|Madereira", "", "", C::Nenhum},
    {"Produção", "Quantidade de Horas (em Minutos) Trabalhadas por Dia:", "HORAS_TRABALHADAS_DIA", T::Texto},
    {"Produção", "Valor de Produção por Pessoa Diariamente: R$", "VALOR_PRODUCAO_PESSOA", T::Texto},
    {" Planilha de Custos ", "01 - Utiliza a Referência dos Produtos na Planilha de Custos Fixos", "USA_REFERENCIA_PLANILHA_CUSTO", T::Marcador},
    {" Planilha de Custos ", "02 - Utiliza Orçamento do Faturamento Mensal", "ORCAMENTO_FATURAMENTO_MENSAL", T::Marcador},
    {" Recursos Humanos ", "01 - Utiliza Horário de Café na Hora de Lançar a Folha Ponto", "USA_HORARIO_CAFE_FOLHA_PONTO", T::Marcador},
    {" Recursos Humanos ", "02 - Considera os Sábados como Hora Extra na Emissão da Folha Ponto", "CONSIDERA_SABADO_HORA_EXTRA", T::Marcador},
    {" Recursos Humanos ", "Salário Mínimo", "SALARIO_MINIMO", T::Numero},
    {" Recursos Humanos ", "% Adic. Noturno", "PERCENTUAL_ADICIONAL_NOTURNO", T::Numero},
    {" Recursos Humanos ", "% Enc. Sociais", "PERCENTUAL_ENCARGOS_SOCIAIS", T::Numero},
    {" Recursos Humanos ", "% Pago pelo Funcionário de Alimentação:", "PERCENTUAL_PAGO_FUNC_REFEICAO", T::Numero},
    {" Recursos Humanos ", "Plano Contas Refeição", "PLANO_CONTAS_REFEICAO_FUNC", T::Codigo, "", "", "Descrição do Plano de Refeição dos Funcionários", C::PlanoContas},
    {" Recursos Humanos ", "Plano Contas Prêmio", "PLANO_CONTAS_PREMIO_PRODUCAO", T::Codigo, "", "", "Descrição do Plano do Prêmio de Produção", C::PlanoContas},
    {"SPED Fiscal", "01 - Gera SPED Fiscal", "GERA_SPED_FISCAL", T::Marcador},
    {"SPED Fiscal", "02 - Gera SPED PIS/COFINS", "GERA_SPED_PIS_COFINS", T::Marcador},
    {"SPED Fiscal|Fiscal", "Ind. Período de Apuração IPI (SPED FISCAL):", "INDICADOR_PERIODO_APURACAO_IPI", T::Escolha, "|Mensal|Decendial", "", "", C::Nenhum},
    {"SPED Fiscal|Fiscal", "Classificação do Estabelecimento Industrial", "TIPO_ESTABELECIMENTO_INDUSTRIA", T::Escolha, "|01 - Industrial - Beneficiamento|02 - Industrial - Montagem|03 - Industrial - Acondicionamento ou Reacondicionamento|04 - Industrial - Renovação ou Recondicionamento|05 - Equiparado a industrial - Por opção|06 - Equiparado a industrial - Importação Direta|07 - Equiparado a industrial - Por lei específica|08 - Equiparado a industrial - Não enquadrado nos códigos 05, 06 ou 07|09 - Outros", "", "", C::Nenhum},
    {"SPED Fiscal|Fiscal", "% Redução ICMS Energia Elétrica", "PERCENTUAL_REDUCAO_ICMS_ENERGIA", T::Numero},
    {"SPED Fiscal|Fiscal", "Plano Contas", "PLANO_CONTAS_ESTOQUE_PRODUTO", T::Codigo, "", "", "Descrição do Plano de Contas do Estoque dos Produtos", C::PlanoContas},
    {"SPED Fiscal|PIS/COFINS", "Código indicador da incidência tributária no período", "COD_INC_TRIB", T::Escolha, "1 - Escrituração de operações com incidência exclusivamente no regime não-cumulativo;|2 - Escrituração de operações com incidência exclusivamente no regime cumulativo;|3 - Escrituração de operações com incidência nos regimes não-cumulativo e cumulativo.", "1|2|3", "", C::Nenhum},
    {"SPED Fiscal|PIS/COFINS", "Código indicador de método de apropriação de créditos comuns, no caso de incidência no regime não-cumulativo", "IND_APRO_CRED", T::Escolha, "1 - Método de Apropriação Direta;|2 - Método de Rateio Proporcional (Receita Bruta).", "1|2", "", C::Nenhum},
    {"SPED Fiscal|PIS/COFINS", "Código indicador do Tipo de Contribuição Apurada no Período", "COD_TIPO_CONT", T::Escolha, "1 - Apuração da Contribuição Exclusivamente a Alíquota Básica;|2 - Apuração da Contribuição a Alíquotas Específicas (Diferenciadas e/ou por Unidade de Medida de Produto).", "1|2", "", C::Nenhum},
    {"SPED Fiscal|PIS/COFINS", "ao regime de tributação com base no lucro presumido", "IND_REG_CUM", T::Escolha, "1 - Regime de Caixa - Escrituração consolidada (Registro F500);|2 - Regime de Competência - Escrituração consolidada (Registro F550);|9 - Regime de Competência - Escrituração detalhada, com base nos registros dos Blocos \"A\", \"C\", \"D\" e \"F\".", "1|2|9", "", C::Nenhum},
    {" Impressão ", "01 - Impressão DOS", "IMPRESSAO_DOS", T::Marcador},
    {" Impressão ", "01 - Utiliza Impressora de Cheques", "UTILIZA_IMPRESSORA_CHEQUE", T::Marcador},
    {" Impressão ", "02 - Imprime o Cheque no Lançamento do Mesmo", "IMPRIME_CHEQUE_NO_LANCAMENTO", T::Marcador},
    {" Impressão ", "02 - Imprimir Ficha do Cliente Detalhada", "IMPRIME_FICHA_CLIENTE_DETALHADA", T::Marcador},
    {" Impressão ", "&Boleto Bancário", "USA_BOLETO", T::Marcador},
    {" Impressão ", "&Carne de Pagamento", "USA_CARNE", T::Marcador},
    {" Impressão ", "&Duplicata", "USA_DUPLICATA", T::Marcador},
    {" Impressão ", "&Nota Fiscal", "USA_NOTA", T::Marcador},
    {" Impressão ", "&Recibo", "USA_RECIBO", T::Marcador},
    {" Impressão ", "&Título Aberto", "USA_TITULO_ABERTO", T::Marcador},
    {" Impressão ", "&Utiliza Impressão Compactada", "USA_IMPRESSAO_COMPACTADO", T::Marcador},
    {" Impressão ", "Nota &Promissória", "USA_PROMISSORIA", T::Marcador},
    {" Impressão ", "Recibo Títulos Abertos", "USA_RECIBO_TITULO_ABERTO", T::Marcador},
    {" Impressão ", "Meia Folha", "MEIA_FOLHA_COMPACTADO", T::Texto},
    {" Impressão ", "Meia Folha", "MEIA_FOLHA_NORMAL", T::Texto},
    {" Impressão ", "Destino dos Arquivos de Impressão", "DESTINO_IMPRESSORA_ETIQUETA", T::Texto},
    {" Impressão ", "Folha Inteira", "FOLHA_INTEIRA_COMPACTADO", T::Texto},
    {" Impressão ", "Folha Inteira", "FOLHA_INTEIRA_NORMAL", T::Texto},
    {" Impressão ", "Modelo da Impressora de Cheques", "MODELO_IMPRESSORA_CHEQUE", T::Texto},
    {" Impressão ", "Porta de Comunicação", "PORTA_COMUNICACAO_CHEQUE", T::Texto},
    {" Impressão ", "Tipo de Papel:", "TIPO_PAPEL_IMPRESSORA", T::Escolha, "Carta|Folha A4", "", "", C::Nenhum},
    {" Impressão ", "Opção da Impressão do Boleto Bancário:", "OPCAO_BOLETO_BANCARIO", T::Escolha, "DOS|WINDOWS", "", "", C::Nenhum},
    {" Impressão ", "Modelo do Boleto Bancário:", "TIPO_IMPRESSAO_BOLETO_BANCARIO", T::Escolha, "Besc|Bradesco|Banco do Brasil", "", "", C::Nenhum},
    {" Impressão ", "Diretório de Destino do Arquivo Texto", "ARQUIVO_TEXTO", T::Pasta},
    {"Espelho", "01 - Executa Espelhamento do Banco de Dados", "EXECUTA_ESPELHO_BANCO_DADOS", T::Marcador},
    {"Espelho", "02 - Utiliza Empresa no Espelhamento dos Dados", "UTILIZA_EMPRESA_ESPELHO_DADOS", T::Marcador},
    {"Espelho", "03 - Separar Espelhamento por Empresa", "SEPARA_ESPELHAMENTO_EMPRESA", T::Marcador},
    {"Espelho", "04 - Manter os Dados dos Cheques Recebidos e Emitidos", "ESPELHO_DADOS_MANTER_CHEQUE", T::Marcador},
    {"Espelho", "05 - Executa Espelhamento Automaticamente", "EXECUTA_ESPELHO_AUTOMATICO", T::Marcador},
    {"Espelho", "", "HORARIO_ESPELHO_AUTOMATICO", T::Texto},
    {"Espelho", "Diretório da Base de Dados do Espelhamento", "DIRETORIO_ESPELHO_BANCO_DADOS", T::Pasta},
    {"Espelho", "Empresa", "EMPRESA_ESPELHO_BANCO_DADOS", T::Codigo, "", "", "Empresa para Espelho do Banco de Dados", C::Empresa},
    {"Certificado Digital", "Tipo de Comunicação", "CERTIFICADO_TIPO_LIB", T::Escolha, "OpenSSL|WinCrypt", "", "", C::Nenhum},
    {"Certificado Digital", "Certificado Digital - NFe", "CERTIFICADO_NOME_ARQUIVO", T::Texto},
    {"Certificado Digital", "Senha do Certificado Digital (A1)", "CERTIFICADO_SENHA", T::Senha},
    {"Certificado Digital", "Certificado Digital - NFe", "CERTIFICADO_NUMERO_SERIE", T::Texto},
};
// clang-format on

QStringList lista(const char* texto)
{
    const QString t = QString::fromUtf8(texto);
    if (t.isEmpty())
        return {};
    return t.split(QLatin1Char('|'));
}

} // namespace

const std::vector<CampoConfig>& CamposConfiguracao()
{
    static const std::vector<CampoConfig> campos = [] {
        std::vector<CampoConfig> v;
        for (const Linha& l : linhas) {
            CampoConfig c;
            c.aba = QString::fromUtf8(l.aba).split(QLatin1Char('|'));
            c.rotulo = QString::fromUtf8(l.rotulo);
            c.coluna = QString::fromUtf8(l.coluna);
            c.tipo = l.tipo;
            c.itens = lista(l.itens);
            // A list that starts with an empty item keeps it.
            if (l.itens[0] == '|')
                c.itens = QString::fromUtf8(l.itens).split(QLatin1Char('|'));
            c.valores = lista(l.valores);
            c.descricao = QString::fromUtf8(l.descricao);
            c.cadastro = l.cadastro;
            v.push_back(std::move(c));
        }
        return v;
    }();
    return campos;
}

const CampoConfig* CampoConfiguracao(const QString& coluna)
{
    static const QHash<QString, const CampoConfig*> porColuna = [] {
        QHash<QString, const CampoConfig*> h;
        for (const CampoConfig& c : CamposConfiguracao())
            h.insert(c.coluna, &c);
        return h;
    }();
    return porColuna.value(coluna.toUpper(), nullptr);
}

const std::vector<QStringList>& AbasConfiguracao()
{
    static const std::vector<QStringList> abas = [] {
        const char* const caminhos[] = {
            "Geral",
            " Compras ", " Compras |Material", " Compras |Fornecedor", " Compras |Pedido de Compra",
            " Compras |Nota Fiscal de Compra", " Compras |Requisição de Materiais",
            " Compras | Solicitação de Ordem de Compra ",
            "Vendas", "Vendas|Geral", "Vendas|Produto", "Vendas|Pedido de Venda", "Vendas|Nota Fiscal",
            "Vendas|Nota Fiscal| Geral ", "Vendas|Nota Fiscal| NF-e 1 ", "Vendas|Nota Fiscal| NF-e 2 ",
            "Vendas|Nota Fiscal| Texto Envio E-mail NFe ", "Vendas|Faturamento", "Vendas|Conhecimento de Transporte",
            "Vendas|Conhecimento de Frete", "Vendas|Cliente", "Vendas|MDFe", "Vendas|Mala Direta",
            "Financeiro", "Financeiro|Geral", "Financeiro|Situação Título e Forma Pagto",
            "Financeiro|Previsão do Fluxo de Caixa", "Financeiro| Boletos ",
            "Produção", " Planilha de Custos ", " Recursos Humanos ",
            "SPED Fiscal", "SPED Fiscal|Fiscal", "SPED Fiscal|PIS/COFINS",
            " Impressão ", "Espelho", "Certificado Digital",
        };
        std::vector<QStringList> v;
        for (const char* c : caminhos)
            v.push_back(QString::fromUtf8(c).split(QLatin1Char('|')));
        return v;
    }();
    return abas;
}

namespace {
CadastroCodigo registro(const char* tabela, const char* nome, bool porEmpresa, const char* consulta,
                        const char* indice, const char* cadastro)
{
    CadastroCodigo c;
    c.tabela = QString::fromUtf8(tabela);
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QString::fromUtf8(nome);
    c.porEmpresa = porEmpresa;
    c.classeConsulta = QString::fromUtf8(consulta);
    c.indiceNome = QString::fromUtf8(indice);
    c.classeCadastro = QString::fromUtf8(cadastro);
    return c;
}
} // namespace

CadastroCodigo CadastroDoCampo(CadastroConfig cadastro)
{
    switch (cadastro) {
    case C::PlanoContas:
        return cadastros::planoContas();
    case C::FormaPagamento:
    case C::FormaPagamentoContabil:
    case C::FormaPagamentoDevolucao: {
        auto c = cadastros::formaPagamento();
        c.indiceAlternativo.clear();
        c.textoPesquisaNome = true;
        return c;
    }
    case C::SituacaoTitulo:
        return cadastros::situacaoTitulo();
    case C::CentroCusto:
        return cadastros::centroCusto();
    case C::RegimeTributario:
        return registro("REGIME_TRIBUTARIO", "DESCRICAO", false, "Tfrmcons_regime_tributario",
                        "IDXREGIME_TRIBUTARIO", "Tfrmcad_regime_tributario");
    case C::Cliente:
        return cadastros::cliente();
    case C::NaturezaOperacao: {
        auto c = registro("NATUREZA_OPERACAO", "DESCRICAO", true, "Tfrmcons_natureza_operacao",
                          "IDXDESCRICAO_NATUREZA", "Tfrmcad_natureza_operacao");
        c.codigoTexto = true;
        return c;
    }
    case C::GastoFixoMensal:
        return cadastros::gastoFixoMensal();
    case C::Empresa:
        return cadastros::empresa();
    case C::Nenhum:
        break;
    }
    return {};
}

bool CodigoTexto(CadastroConfig cadastro)
{
    return CadastroDoCampo(cadastro).codigoTexto;
}

int TamanhoCodigoTexto(CadastroConfig cadastro)
{
    return cadastro == C::PlanoContas ? 20 : 10;
}
