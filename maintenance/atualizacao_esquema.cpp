#include "maintenance/atualizacao_esquema.h"

#include "maintenance/cadastros_sistema.h"
#include "maintenance/passos_legado.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/os/cp1252.h"
#include "platform/os/numbers.h"
#include "platform/os/text_file_codec.h"
#include "platform/os/signature.h"
#include "schema/schema_scripts.h"
#include "platform/os/outside_file.h"
#include "platform/os/release_manifest.h"
#include "services/atualizacao_programa.h"
#include "services/segredos.h"
#include "services/senhas.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <optional>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

namespace {

QString nomeSql(const QString& n)
{
    return db::Database::quoteIdentifier(n.trimmed().toUpper());
}

QStringList parametrosTransacao()
{
    return db::readCommittedNoWait();
}

// The first own step: a database of an earlier layout gets the values of the
// columns its triggers keep from the customer register, in one statement each.
void preencherDerivadosCliente(db::Transaction& tr)
{
    db::Query receber(tr, QStringLiteral(
                              "UPDATE RECEBER R SET "
                              "R.CLIENTE_NOME = (SELECT C.NOME FROM CLIENTE C WHERE C.EMPRESA = R.EMPRESA AND C.CADASTRO = R.CLIENTE), "
                              "R.EM_ABERTO = CASE WHEN R.SALDO > 0 THEN 'S' WHEN R.SALDO <= 0 THEN 'N' END"));
    receber.execute();
    // The order keeps as much of the name as its column holds.
    const int nomePedido = TamanhoColunaCatalogo(tr, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("CLIENTE_NOME"));
    const int cnpjPedido = TamanhoColunaCatalogo(tr, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("CLIENTE_CNPJ_CPF"));
    db::Query pedido(tr, QStringLiteral(
                             "UPDATE PEDIDO_VENDA P SET "
                             "P.CLIENTE_NOME = (SELECT SUBSTRING(C.NOME FROM 1 FOR %1) FROM CLIENTE C "
                             "WHERE C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE), "
                             "P.CLIENTE_CNPJ_CPF = (SELECT SUBSTRING(C.CNPJ_CPF FROM 1 FOR %2) FROM CLIENTE C "
                             "WHERE C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE)")
                             .arg(qMax(nomePedido, 1))
                             .arg(qMax(cnpjPedido, 1)));
    pedido.execute();
}

// A purchase order's pending value as its lines' trigger keeps it: a line
// whose billed quantity was never recorded is billed 0. `onde` picks the
// orders.
void recalcularValorPendentePedidoCompra(db::Transaction& tr, const QString& onde = QString())
{
    db::Query pendente(tr, QStringLiteral(
                               "UPDATE PEDIDO_COMPRA P SET P.VALOR_PENDENTE = COALESCE((SELECT SUM(I.QUANTIDADE_CONSUMO * I.VALOR "
                               "- COALESCE(I.QUANTIDADE_FATURADA, 0) * I.VALOR) FROM IT_PEDIDO_COMPRA I WHERE I.EMPRESA = P.EMPRESA "
                               "AND I.NUMERO = P.NUMERO AND I.STATUS = 'Pendente' "
                               "AND COALESCE(I.QUANTIDADE_FATURADA, 0) < I.QUANTIDADE_CONSUMO), 0) ")
                               + onde);
    pendente.execute();
}

// Purchase orders of an earlier layout get their supplier's name and
// CNPJ/CPF, which the lookup orders by (never null, as the triggers keep
// them), and their pending value.
void preencherDerivadosFornecedor(db::Transaction& tr)
{
    recalcularValorPendentePedidoCompra(tr);
    // A layout without the supplier register yet gives every order none.
    db::Query registro(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'FORNECEDOR'"));
    registro.open();
    if (registro.eof()) {
        db::Query vazio(tr, QStringLiteral("UPDATE PEDIDO_COMPRA SET NOME_FORNECEDOR = '', CNPJ_CPF_FORNECEDOR = ''"));
        vazio.execute();
        return;
    }
    db::Query pedido(tr, QStringLiteral(
                             "UPDATE PEDIDO_COMPRA P SET "
                             "P.NOME_FORNECEDOR = COALESCE((SELECT F.NOME FROM FORNECEDOR F "
                             "WHERE F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR), ''), "
                             "P.CNPJ_CPF_FORNECEDOR = COALESCE((SELECT F.CNPJ_CPF FROM FORNECEDOR F "
                             "WHERE F.EMPRESA = P.EMPRESA AND F.CADASTRO = P.FORNECEDOR), '')"));
    pedido.execute();
}

// Internal control documents of an earlier layout get their customer's
// name, which the lookup orders by (never null, as the triggers keep it).
void preencherDerivadosClienteControleInterno(db::Transaction& tr)
{
    db::Query documento(tr, QStringLiteral("UPDATE CONTROLE_INTERNO D SET D.NOME_CLIENTE = COALESCE((SELECT C.NOME FROM CLIENTE C "
                                           "WHERE C.EMPRESA = D.EMPRESA AND C.CADASTRO = D.CLIENTE), '')"));
    documento.execute();
}

// History rows numbered before the history had its sequence keep their
// numbers: the sequence moves past the highest of them (never back).
void avancarSequenciaHistorico(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("SELECT GEN_ID(GEN_LOG_SISTEMA, MAXVALUE(0, COALESCE((SELECT MAX(NUMERO) FROM LOG_SISTEMA), 0) "
                                   "- GEN_ID(GEN_LOG_SISTEMA, 0))) FROM RDB$DATABASE"));
    q.open();
}

// Whether the database's catalogue answers a row for the name.
bool existeNoCatalogo(OperacoesEsquema& a, const QString& consulta, const QString& nome)
{
    db::Transaction tr(a.banco(), db::readCommittedReadOnly());
    db::Query q(tr, consulta);
    q.setString("NOME", nome);
    q.open();
    return !q.eof();
}

const QString ConsultaExcecao = QStringLiteral("SELECT 1 FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = :NOME");
const QString ConsultaFuncao = QStringLiteral("SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = :NOME");

// Before the layout completion installs the database rules of returns and
// of the electronic-invoice program's views, the objects whose shape the
// completion cannot alter in place (a trigger that fires at another moment,
// views with other columns) are dropped to be made again.
void prepararRegrasDevolucaoVisoes(OperacoesEsquema& a)
{
    a.ExcluirTrigger(QStringLiteral("REGISTRO_NF_DESTINADA_01"));
    a.ExcluirView(QStringLiteral("VIEW_IT_NOTA_VENCIMENTO"));
    a.ExcluirView(QStringLiteral("VIEW_IT_NOTA_REFERENCIADA"));
}

// The freight modalities' SPED indicators written by earlier layouts follow
// the freight table of the SPED Fiscal before 2012 (0 third parties,
// 1 sender, 2 recipient): every layout the program writes reads 1 as FOB,
// so a CIF sale went out as FOB. The standard rows get the codes of the
// layouts since 2018, the NF-e modality codes; a row whose indicator a user
// changed keeps it.
void corrigirIndicadoresFrete(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("UPDATE MODALIDADE_FRETE SET INDICADOR_TIPO_FRETE = CADASTRO "
                                   "WHERE (CADASTRO = 0 AND INDICADOR_TIPO_FRETE = 1) "
                                   "OR (CADASTRO = 1 AND INDICADOR_TIPO_FRETE = 2) "
                                   "OR (CADASTRO = 2 AND INDICADOR_TIPO_FRETE = 0)"));
    q.execute();
}

// The order's copy of its customer's name takes the register's 70
// characters: the names the first own step cut to the earlier 50 are
// written whole.
void completarNomeClientePedido(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("UPDATE PEDIDO_VENDA P SET P.CLIENTE_NOME = (SELECT C.NOME FROM CLIENTE C "
                                   "WHERE C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE) "
                                   "WHERE CHAR_LENGTH(P.CLIENTE_NOME) = 50 AND EXISTS (SELECT 1 FROM CLIENTE C "
                                   "WHERE C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE AND CHAR_LENGTH(C.NOME) > 50)"));
    q.execute();
}
void inserirTabelasPublicas(db::Transaction& tr);

// The tables public codes fill (the tax situations, document models, payment
// and freight indicators, units, countries, states and municipalities).
const char* const TabelasPublicas[] = {"TRIBUTO", "TRIBUTO_SIMPLES_NACIONAL", "TRIBUTO_IPI", "MODELO_DOCUMENTO_FISCAL",
                                       "INDICADOR_TIPO_PAGAMENTO", "INDICADOR_FORMA_PAGAMENTO", "ALIQUOTA_ESTADO",
                                       "PAIS", "INDICADOR_TIPO_FRETE", "MODALIDADE_FRETE", "CIDADE", "UNIDADE_MEDIDA"};

// The columns widened to the texts copied into them: table, column, width.
struct ColunaAlargada {
    const char* tabela;
    const char* coluna;
    int largura;
};
const ColunaAlargada ColunasAlargadasCopias[] = {
    {"ORCAMENTO", "CONTATO", 30},
    {"ORCAMENTO", "EMAIL", 400},
    {"PEDIDO_VENDA", "CONTATO", 30},
    {"NOTA", "CONTATO", 30},
    {"CONTROLE_INTERNO", "CONTATO", 30},
    {"PEDIDO_COMPRA", "CONTATO", 30},
    {"SOLICITACAO_DEVOLUCAO", "CONTATO", 30},
    {"NOTA", "IE_LOCAL_ENTREGA", 25},
    {"TRANSPORTADORA", "NOME", 70},
    {"REPRESENTANTE_VENDA", "NOME", 70},
    {"NOTA", "NOME_TRANSPORTADORA", 70},
    {"NOTA", "NOME_REDESPACHO", 70},
    {"NOTA", "NOME_REPRESENTANTE", 70},
    {"FORNECEDOR", "EMAIL", 400},
    {"TRANSPORTADORA", "EMAIL", 400},
    {"IT_CONTROLE_PRODUCAO_DIARIA", "DESCRICAO_PRODUTO", 120},
    {"ORDEM_PRODUCAO", "OBSERVACAO", 1000},
    {"ORDEM_PRODUCAO", "MOTORISTA", 50},
    {"IT_ORDEM_PRODUCAO", "MEDIDA", 70},
    {"PRODUTO_CODIGO_BARRA", "DESCRICAO", 120},
    {"IT_PEDIDO_COMPRA", "DESCRICAO", 120},
    {"IT_COTACAO", "DESCRICAO", 120},
    {"IT_LISTA_TABELA_PRECO", "DESCRICAO", 120},
    {"IT_DOCUMENTO_EXPORTACAO", "DESCRICAO", 150},
    {"DOCUMENTO_EXPORTACAO", "NOME_PORTO_ORIGEM", 60},
    {"DOCUMENTO_EXPORTACAO", "NOME_PORTO_DESTINO", 60},
    {"IT_ORCAMENTO", "CLASSIFICACAO_FISCAL", 25},
    {"IT_NOTA_SERVICO", "CLASSIFICACAO_FISCAL", 25},
    {"IT_ORCAMENTO_MONTAGEM_CORTE", "UNIDADE_MATERIA_PRIMA", 3},
    {"IT_ORCAMENTO_MONTAGEM_PECAS", "UNIDADE_MATERIA_PRIMA", 3},
    {"IT_ORCAMENTO_MONTAGEM_SERVICO", "UNIDADE_MATERIA_PRIMA", 3},
    {"IT_SOLICITACAO_ORDEM_COMPRA", "OBSERVACAO", 160},
    {"PARSIS", "CERTIFICADO_NUMERO_SERIE", 70},
};

// The invoice triggers' order-billing and lot rule (NOTA_01) as the layout
// has it, with the tables it reads.
void recriarNota01(OperacoesEsquema& a)
{
    for (const char* tabela : {"PARSIS", "LOTE", "PEDIDO_VENDA", "IT_PEDIDO_VENDA", "NOTA", "IT_NOTA"})
        a.CompletarTabela(QString::fromLatin1(tabela));
    // A database that lacks the rule's rounding function (an earlier
    // system's) gets both from the layout completion that follows.
    if (existeNoCatalogo(a, ConsultaFuncao, QStringLiteral("UDF_FORMAT_FLOAT")))
        a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER NOTA_01")));
}

// An order cancelled before the lots kept what its invoice items billed gave
// back the billed units too; those items now give them back themselves when
// deleted or cancelled, so their lots count them committed again. Whole
// units, halves to the even unit, as the items' saves moved them. Its
// premise is that earlier rule: cancellations that had kept the billed
// units committed would be counted twice.
void recomporLotesPedidosCancelados(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT I.EMPRESA, I.LOTE, I.QUANTIDADE, PI.LOTE FROM IT_NOTA I "
                        "JOIN NOTA N ON N.EMPRESA = I.EMPRESA AND N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO "
                        "JOIN IT_PEDIDO_VENDA PI ON PI.EMPRESA = I.EMPRESA AND PI.NUMERO = I.NUMERO_PEDIDO_VENDA "
                        "AND PI.SEQ = I.SEQ_PEDIDO_VENDA "
                        "JOIN PEDIDO_VENDA P ON P.EMPRESA = PI.EMPRESA AND P.NUMERO = PI.NUMERO "
                        "JOIN PARSIS S ON S.EMPRESA = I.EMPRESA "
                        "WHERE P.STATUS = 'Cancelado' AND S.TIPO_LOTE = 'Lote Producao' "
                        "AND COALESCE(I.NUMERO_CONTROLE_INTERNO, 0) <= 0 "
                        "AND N.STATUS NOT IN ('Cancelada', 'NFE Cancelada', 'NFE Inutilizada', 'NFE Denegada')"));
    q.open();
    QMap<std::pair<int, int>, int> unidades;
    for (q.first(); !q.eof(); q.next()) {
        bool numero = false;
        const int lote = q.field(1).asString().trimmed().toInt(&numero);
        if (!numero || lote <= 0 || q.field(3).isNull() || q.field(3).asInt() != lote)
            continue;
        unidades[{q.field(0).asInt(), lote}] +=
            static_cast<int>(std::nearbyint(os::roundQuantity(q.field(2).asDouble())));
    }
    for (auto it = unidades.cbegin(); it != unidades.cend(); ++it) {
        if (it.value() == 0)
            continue;
        db::Query u(tr, QStringLiteral("UPDATE LOTE SET EMPENHADA = COALESCE(EMPENHADA, 0) + :U "
                                       "WHERE EMPRESA = :E AND NUMERO = :N"));
        u.setInt(QStringLiteral("U"), it.value());
        u.setInt(QStringLiteral("E"), it.key().first);
        u.setInt(QStringLiteral("N"), it.key().second);
        u.execute();
    }
}

std::vector<PassoAtualizacao> passosProprios()
{
    // A database of the earlier system first gets what that system's own
    // upgrade would have brought, with the values of its existing rows.
    std::vector<PassoAtualizacao> passos = PassosLegado();
    std::vector<PassoAtualizacao> proprios = {
        {QStringLiteral("derivados_cliente_receber_pedido_venda"),
         QStringLiteral("Nome do cliente e situação dos títulos a receber; nome e CNPJ/CPF do cliente nos pedidos de venda"),
         [](OperacoesEsquema& a) {
             a.CompletarTabela(QStringLiteral("RECEBER"));
             a.CompletarTabela(QStringLiteral("PEDIDO_VENDA"));
         },
         preencherDerivadosCliente},
        {QStringLiteral("sequencia_historico_sistema"),
         QStringLiteral("Numeração do histórico do sistema por sequência"),
         [](OperacoesEsquema& a) { a.CompletarSequencia(QStringLiteral("GEN_LOG_SISTEMA")); },
         avancarSequenciaHistorico},
        {QStringLiteral("senhas_servicos_cifradas"),
         QStringLiteral("Senhas do certificado, do e-mail e do FTP guardadas cifradas"),
         [](OperacoesEsquema& a) {
             // The sealed values are longer than the clear ones.
             a.CompletarTabela(QStringLiteral("PARSIS"));
             a.CompletarTabela(QStringLiteral("USUARIO_SISTEMA"));
             a.CompletarTabela(QStringLiteral("PARAMETRO_SISTEMA"));
         },
         [](db::Transaction& tr) { CifrarSegredosArmazenados(tr); }},
        // The installation's row keeps the check value of the secrets key:
        // a station with another key is told so, never seals with it.
        {QStringLiteral("verificacao_chave_segredos"),
         QStringLiteral("Valor de verificação da chave das senhas guardadas cifradas"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("PARAMETRO_SISTEMA")); },
         [](db::Transaction& tr) {
             db::Query linha(tr, QStringLiteral("INSERT INTO PARAMETRO_SISTEMA (CADASTRO) SELECT 1 FROM RDB$DATABASE "
                                                "WHERE NOT EXISTS (SELECT 1 FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1)"));
             linha.execute();
             RegistrarVerificacaoChaveSegredos(tr);
         }},
        {QStringLiteral("regras_devolucao_visoes_nfe"),
         QStringLiteral("Regras do banco: notas de devolução, visões do programa da NF-e e procedimentos"),
         prepararRegrasDevolucaoVisoes, {}},
        {QStringLiteral("derivados_fornecedor_pedido_compra"),
         QStringLiteral("Nome e CNPJ/CPF do fornecedor e valor pendente nos pedidos de compra"),
         [](OperacoesEsquema& a) {
             a.CompletarTabela(QStringLiteral("PEDIDO_COMPRA"));
             a.CompletarTabela(QStringLiteral("IT_PEDIDO_COMPRA"));
         },
         preencherDerivadosFornecedor},
        {QStringLiteral("derivados_cliente_controle_interno"),
         QStringLiteral("Nome do cliente nos documentos de controle interno"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("CONTROLE_INTERNO")); },
         preencherDerivadosClienteControleInterno},
        {QStringLiteral("participante_sped_clientes_fornecedores"),
         QStringLiteral("Código do participante do SPED dado pelo banco a clientes e fornecedores novos ou alterados"),
         [](OperacoesEsquema& a) {
             // The tables the triggers read, with their participant code.
             a.CompletarTabela(QStringLiteral("CLIENTE"));
             a.CompletarTabela(QStringLiteral("FORNECEDOR"));
             for (const char* objeto : {"PROCEDURE GERADOR_PARTICIPANTE_SPED", "PROCEDURE PROXIMO_PARTICIPANTE_SPED",
                                        "PROCEDURE PARTICIPANTE_SPED_PAR", "PROCEDURE PARTICIPANTE_SPED_NOVO",
                                        "TRIGGER CLIENTE_01", "TRIGGER CLIENTE_02", "TRIGGER FORNECEDOR_01",
                                        "TRIGGER FORNECEDOR_02"})
                 a.ExecutarDDL(ComandoObjetoEsquema(QString::fromLatin1(objeto)));
         },
         {}},
        {QStringLiteral("indicadores_frete_sped_2018"),
         QStringLiteral("Indicadores do tipo de frete do SPED Fiscal das modalidades CIF, FOB e por conta de terceiros"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("MODALIDADE_FRETE")); },
         corrigirIndicadoresFrete},
        {QStringLiteral("nome_cliente_pedido_venda_70"),
         QStringLiteral("Nome do cliente nos pedidos de venda com os 70 caracteres do cadastro"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("PEDIDO_VENDA")); }, completarNomeClientePedido},
        {QStringLiteral("marcas_titulos_receber_por_conexao"),
         QStringLiteral("Marcas dos títulos a receber guardadas por estação"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("RECEBER_MARCA")); }, {}},
        {QStringLiteral("lotes_nota_fiscal_cancelada"),
         QStringLiteral("Lotes de produção devolvidos pelas notas fiscais canceladas"),
         recriarNota01, {}},
        {QStringLiteral("tabelas_publicas_nova_instalacao"),
         QStringLiteral("Tabelas públicas de uma nova instalação: situações tributárias, modelos de documento, "
                        "indicadores de pagamento e de frete, unidades, países, estados e municípios"),
         [](OperacoesEsquema& a) {
             for (const char* tabela : TabelasPublicas)
                 a.CompletarTabela(QString::fromLatin1(tabela));
         },
         inserirTabelasPublicas},
        // The tax situations and units went to company 1 only; every company
        // needs them on its first invoice.
        {QStringLiteral("tabelas_publicas_todas_empresas"),
         QStringLiteral("Situações tributárias e unidades de medida em todas as empresas"), {}, inserirTabelasPublicas},
        // Nothing of the program called it, and it ran whatever filter text its caller gave.
        {QStringLiteral("sem_procedimento_filtro_registro_entrada"),
         QStringLiteral("Procedimento do registro de entradas que executava um filtro recebido removido"),
         [](OperacoesEsquema& a) { a.ExcluirProcedimento(QStringLiteral("PRO_REL_REGISTRO_ENTRADA_DET")); },
         {}},
        {QStringLiteral("endosso_pagar_entrega_cte_somente_numeros"),
         QStringLiteral("Títulos a receber endossados nos pagamentos, comprovantes de entrega do CT-e e "
                        "procedimento que extrai os números de um texto"),
         [](OperacoesEsquema& a) {
             a.CompletarTabela(QStringLiteral("IT_PAGAR_CONTA_RECEBER_ENDOSSO"));
             a.CompletarTabela(QStringLiteral("IT_CONHECIMENTO_EV_ENTREGA"));
             a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("PROCEDURE SOMENTE_NUMEROS")));
         },
         {}},
        {QStringLiteral("view_empresa_95_colunas"),
         QStringLiteral("Parâmetros da empresa lidos pelos programas da NF-e, do CT-e e do MDF-e: todas as colunas, na ordem deles"),
         [](OperacoesEsquema& a) {
             a.CompletarTabela(QStringLiteral("PARSIS"));
             a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("VIEW VIEW_EMPRESA")));
         },
         {}},
        {QStringLiteral("produto_corte_referencia_materia_prima"),
         QStringLiteral("Lista de cortes do produto com a referência da matéria-prima"),
         [](OperacoesEsquema& a) { a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("PROCEDURE PRO_PRODUTO_CORTE"))); },
         {}},
        // Once done, the login and the password prompts accept hashes only.
        {PassoSenhasEmHash,
         QStringLiteral("Senhas dos usuários, de prevenção e de suporte guardadas em hash"),
         [](OperacoesEsquema& a) {
             // The hashes are longer than the readable values.
             a.CompletarTabela(QStringLiteral("USUARIO_SISTEMA"));
             a.CompletarTabela(QStringLiteral("PARSIS"));
             a.CompletarTabela(QStringLiteral("PARAMETRO_SISTEMA"));
         },
         [](db::Transaction& tr) { CifrarSenhasLegiveis(tr); }},
        // The series and number of a received invoice as the characters of
        // its access key, leading zeros kept; the trigger that derives them
        // reads the old columns and comes back with the layout. Before the
        // steps that complete the table, which cannot change a type.
        {QStringLiteral("nf_destinada_serie_numero_texto"),
         QStringLiteral("Série e número das notas destinadas como os caracteres da chave de acesso"),
         [](OperacoesEsquema& a) {
             const QString t = QStringLiteral("REGISTRO_NF_DESTINADA");
             const auto numerica = [&](const QString& c) {
                 return a.CampoExiste(t, c) && a.TipoCampo(t, c) != QLatin1String("String");
             };
             const bool serie = numerica(QStringLiteral("SERIE_NOTA_FISCAL"));
             const bool numero = numerica(QStringLiteral("NUMERO_NOTA_FISCAL"));
             if ((serie || numero) && a.TriggerExiste(QStringLiteral("REGISTRO_NF_DESTINADA_02")))
                 a.ExcluirTrigger(QStringLiteral("REGISTRO_NF_DESTINADA_02"));
             SubstituirColuna(a, t, QStringLiteral("SERIE_NOTA_FISCAL"), serie,
                              QStringLiteral("LPAD(CAST(%1 AS VARCHAR(3)), 3, '0')"));
             SubstituirColuna(a, t, QStringLiteral("NUMERO_NOTA_FISCAL"), numero,
                              QStringLiteral("LPAD(CAST(%1 AS VARCHAR(9)), 9, '0')"));
         },
         {}},
        {QStringLiteral("indice_nf_destinada_emissao"),
         QStringLiteral("Índice das notas destinadas por número e emissão"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("REGISTRO_NF_DESTINADA")); },
         {}},
        // The layout completion makes the index under its new name.
        {QStringLiteral("indice_descricao_corte"),
         QStringLiteral("Índice dos processos de corte pela descrição com o seu nome"),
         [](OperacoesEsquema& a) {
             if (a.IndiceExiste(QStringLiteral("PRODUTO_PROCESSO_CORTE"), QStringLiteral("IDXDESCRICAO_PROCESSO_CORTE")))
                 a.ExecutarDDL(QStringLiteral("DROP INDEX IDXDESCRICAO_PROCESSO_CORTE\r\n"));
         },
         {}},
        // A cut row names its material and an assembly model its product.
        // A cut row without a material is read by nothing (the product sheet
        // skips it) and goes; a model without a product keeps the column
        // optional (the quotes that use it stay whole), as the log says.
        {QStringLiteral("corte_materia_prima_montagem_produto"),
         QStringLiteral("Matéria-prima dos cortes do produto e produto dos modelos de montagem obrigatórios"),
         [](OperacoesEsquema& a) {
             TornarCampoObrigatorio(a, QStringLiteral("PRODUTO_CORTE"), QStringLiteral("MATERIA_PRIMA"), true);
             TornarCampoObrigatorio(a, QStringLiteral("PRODUTO_MONTAGEM"), QStringLiteral("PRODUTO"), false);
         },
         {}},
        // The formula text of a quote's base composition is the formula's
        // own, as wide as the formula; a longer text keeps the width.
        {QStringLiteral("formula_base_composicao_orcamento_350"),
         QStringLiteral("Fórmula da composição base dos itens do orçamento com a largura da fórmula"),
         [](OperacoesEsquema& a) {
             const QString t = QStringLiteral("IT_ORCAMENTO_BASE_COMPOSICAO");
             const QString c = QStringLiteral("CALCULO_FORMULA_CONSUMO");
             bool substituir = a.CampoExiste(t, c) && a.TamanhoCampo(t, c) > 350;
             if (substituir) {
                 db::Transaction tr(a.banco());
                 db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CHAR_LENGTH(%2) > 350").arg(t, c));
                 q.open();
                 if (const int longas = q.field(0).asInt(); longas > 0) {
                     substituir = false;
                     a.RegistrarLinhaLog(QStringLiteral("%1.%2 mantém a sua largura: %3 registro(s) com mais de 350 caracteres.")
                                                .arg(t, c)
                                                .arg(longas));
                 }
             }
             SubstituirColuna(a, t, c, substituir, QStringLiteral("%1"));
         },
         {}},
        // A warning's dates are days; an hour stored with one is dropped.
        {QStringLiteral("datas_advertencia_funcionario"),
         QStringLiteral("Datas das advertências dos funcionários sem hora"),
         [](OperacoesEsquema& a) {
             const QString t = QStringLiteral("FUNCIONARIO_ADVERTENCIA");
             for (const char* c : {"DATA_INCLUSAO", "DATA_ADVERTENCIA", "DATA_OCORRENCIA"}) {
                 const QString campo = QString::fromLatin1(c);
                 SubstituirColuna(a, t, campo,
                                  a.CampoExiste(t, campo) && a.TipoCampo(t, campo) == QLatin1String("TIMESTAMP"),
                                  QStringLiteral("CAST(%1 AS DATE)"));
             }
         },
         {}},
        // Rows of orders deleted before their files were tied to them would
        // stop the reference the layout completion adds (the files stay in
        // their folder). Deleted in place, their back versions, kept for the
        // run's own lock, would stop it all the same: the table is made anew
        // with the other rows.
        {QStringLiteral("anexos_pedido_compra_do_pedido"),
         QStringLiteral("Arquivos anexados ligados ao seu pedido de compra"),
         [](OperacoesEsquema& a) {
             const QString doPedido = QStringLiteral(
                 "EXISTS (SELECT 1 FROM PEDIDO_COMPRA P WHERE P.EMPRESA = T.EMPRESA AND P.NUMERO = T.NUMERO)");
             bool avulsos = false;
             if (a.TabelaExiste(QStringLiteral("IT_PEDIDO_COMPRA_ARQUIVO"))) {
                 db::Transaction tr(a.banco());
                 db::Query q(tr, QStringLiteral("SELECT FIRST 1 1 FROM IT_PEDIDO_COMPRA_ARQUIVO T WHERE NOT ") + doPedido);
                 q.open();
                 avulsos = !q.eof();
             }
             ReconstruirTabela(a, QStringLiteral("IT_PEDIDO_COMPRA_ARQUIVO"), avulsos,
                               QStringLiteral("EMPRESA, NUMERO, SEQ, DATA, NOME_ARQUIVO"),
                               QStringLiteral("EMPRESA INTEGER, NUMERO INTEGER, SEQ INTEGER, DATA TIMESTAMP, "
                                              "NOME_ARQUIVO VARCHAR(200)"),
                               QStringLiteral("PK_IT_PEDIDO_COMPRA_ARQUIVO"), QStringLiteral("EMPRESA, NUMERO, SEQ"),
                               doPedido);
         },
         {}},
        // A companion writing an item's balance through its view moved it
        // with no ledger row, then was refused; now the balance is stored and
        // the ledger gets the difference. The refusal's exception goes once
        // no trigger raises it (one without the rounding it needs waits for
        // the layout completion, and the exception stays unused).
        {QStringLiteral("saldo_produto_visao_nfe"),
         QStringLiteral("Saldo do produto gravado pelos programas da NF-e com a movimentação do estoque"),
         [](OperacoesEsquema& a) {
             const QString gatilho = QStringLiteral("VIEW_IT_NOTA_PRODUTO_01");
             bool substituido = !a.TriggerExiste(gatilho);
             if (!substituido && existeNoCatalogo(a, ConsultaFuncao, QStringLiteral("UDF_FORMAT_FLOAT"))) {
                 a.CompletarTabela(QStringLiteral("PRODUTO"));
                 a.CompletarTabela(QStringLiteral("MOVIMENTACAO_ESTOQUE"));
                 a.CompletarSequencia(QStringLiteral("MOVIMENTACAO_ESTOQUE_001"));
                 a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER ") + gatilho));
                 substituido = true;
             }
             if (substituido && existeNoCatalogo(a, ConsultaExcecao, QStringLiteral("SALDO_PRODUTO_ESTOQUE")))
                 a.ExecutarDDL(QStringLiteral("DROP EXCEPTION SALDO_PRODUTO_ESTOQUE\r\n"));
         },
         {}},
        // A bar code names the supplier it is of; the search by a product's
        // code and a supplier lists that supplier's codes of it.
        {QStringLiteral("busca_produto_codigo_barra_fornecedor"),
         QStringLiteral("Fornecedor dos códigos de barra e busca do produto pelo código e fornecedor"),
         [](OperacoesEsquema& a) {
             // The tables the search reads, as the schema files make them.
             for (const char* tabela : {"PRODUTO", "PRODUTO_CODIGO_BARRA", "PRODUTO_GRADE_FORNECEDOR"})
                 a.CompletarTabela(QString::fromLatin1(tabela));
             a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("PROCEDURE PRO_BUSCA_PRODUTO")));
         },
         {}},
        // The purchase invoice's XML opens in the program's viewer, which
        // checks its right as every screen does: it is registered, and who
        // may open the purchase invoices may open it.
        {QStringLiteral("navegador_xml_nota_compra"),
         QStringLiteral("Visualização do XML das notas fiscais de compra para quem lança as notas"), {},
         [](db::Transaction& tr) {
             const TelaCatalogo navegador = TelaCatalogoSistema(QStringLiteral("frmnavegador"));
             CadastrarTelaSistema(tr, navegador.nomeFormulario, navegador.descricao, navegador.modulo);
             EstenderDireitoTela(tr, QStringLiteral("frmmov_nota_fiscal_compra"), navegador.nomeFormulario);
         }},
        // Columns a text is copied into from a register or another document
        // take the width of where it comes from, so that a copied value is
        // stored whole instead of refused by the engine.
        {QStringLiteral("LarguraColunasCopiadas"),
         QStringLiteral("Colunas que recebem textos de cadastros e documentos com a largura da origem"),
         [](OperacoesEsquema& a) {
             for (const auto& [tabela, coluna, largura] : ColunasAlargadasCopias)
                 AlargarColunaTexto(a, QLatin1String(tabela), QLatin1String(coluna), largura);
         },
         {}},
        // Numbers shared by every company are drawn under a lock row of
        // their own numbering.
        {QStringLiteral("trava_numeracao_empresas"),
         QStringLiteral("Reserva das numerações comuns a todas as empresas"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("NUMERACAO")); }, {}},
        // A return invoice gives its orders the quantities it returns, not
        // every quantity of the invoices it names.
        {QStringLiteral("devolucao_nota_devolve_quantidades_devolvidas"),
         QStringLiteral("Pedidos de venda recebem de volta só as quantidades devolvidas pelas notas de devolução"),
         [](OperacoesEsquema& a) {
             for (const char* tabela : {"NOTA", "IT_NOTA", "IT_NOTA_REFERENCIADA", "IT_NOTA_DEVOLUCAO_PEDIDO",
                                        "IT_PEDIDO_VENDA", "PEDIDO_VENDA"})
                 a.CompletarTabela(QString::fromLatin1(tabela));
             if (existeNoCatalogo(a, ConsultaFuncao, QStringLiteral("UDF_FORMAT_FLOAT"))) {
                 a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("PROCEDURE NOTA_DEVOLVE_PEDIDO")));
                 a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER NOTA_02")));
             }
         },
         {}},
        // Reopening a purchase entry authorises again the purchase requests
        // its closing delivered.
        {QStringLiteral("entrada_reaberta_solicitacao_autorizada"),
         QStringLiteral("Solicitações de compra autorizadas de novo quando a nota de entrada é reaberta"),
         [](OperacoesEsquema& a) {
             for (const char* tabela : {"ENTRADA", "IT_ENTRADA", "IT_PEDIDO_COMPRA", "IT_SOLICITACAO_ORDEM_COMPRA"})
                 a.CompletarTabela(QString::fromLatin1(tabela));
             a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER ENTRADA_01")));
         },
         {}},
        // A receipt records the interest it charged, so that its removal
        // takes that back; receipts stored before keep it empty.
        {QStringLiteral("receber_pagamento_juros_cobrados"),
         QStringLiteral("Juros cobrados por cada recebimento dos títulos a receber"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("IT_RECEBER")); }, {}},
        // A payment written by a customer's return entry names the entry, so
        // that reopening or deleting it takes the payment back; payments
        // stored before keep it empty.
        {QStringLiteral("receber_pagamento_entrada_devolucao"),
         QStringLiteral("Nota de entrada de devolução que baixou cada recebimento"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("IT_RECEBER")); }, {}},
        // An account's remittance batches follow the last one it wrote,
        // which is the highest still on its titles when the step runs.
        {QStringLiteral("ultimo_lote_boleto_conta"),
         QStringLiteral("Último lote de boletos enviado por conta bancária"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("CONTA")); },
         [](db::Transaction& tr) {
             db::Query q(tr, QStringLiteral("UPDATE CONTA C SET C.ULTIMO_LOTE_BOLETO = (SELECT MAX(R.BOLETO_LOTE) FROM "
                                            "RECEBER R WHERE R.EMPRESA = C.EMPRESA AND R.BOLETO_CONTA = C.CADASTRO) "
                                            "WHERE C.ULTIMO_LOTE_BOLETO IS NULL"));
             q.execute();
         }},
        // A customer's return entry records what it did to the sales orders,
        // so that deleting it gives that back; entries closed before record
        // nothing and leave their orders as they are.
        {QStringLiteral("entrada_devolucao_registra_pedidos"),
         QStringLiteral("Pedidos de venda alterados por cada nota de entrada de devolução"),
         [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("IT_ENTRADA_DEVOLUCAO_PEDIDO")); }, {}},
        // Order lines carried over without a billed quantity are pending
        // whole: the orders holding one get their pending value again, under
        // the lines' rule that counts them.
        {QStringLiteral("valor_pendente_pedido_compra_sem_faturado"),
         QStringLiteral("Valor pendente dos pedidos de compra com itens sem quantidade faturada"),
         [](OperacoesEsquema& a) {
             a.CompletarTabela(QStringLiteral("PEDIDO_COMPRA"));
             a.CompletarTabela(QStringLiteral("IT_PEDIDO_COMPRA"));
             a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER IT_PEDIDO_COMPRA_PENDENTE")));
         },
         [](db::Transaction& tr) {
             recalcularValorPendentePedidoCompra(
                 tr, QStringLiteral("WHERE EXISTS (SELECT 1 FROM IT_PEDIDO_COMPRA I WHERE I.EMPRESA = P.EMPRESA "
                                    "AND I.NUMERO = P.NUMERO AND I.QUANTIDADE_FATURADA IS NULL)"));
         }},
        // Cancelling one of two authorised invoices of an order billed whole
        // leaves it billed by the other.
        {QStringLiteral("nota_cancelada_pedido_integral_outra_nota"),
         QStringLiteral("Pedido faturado por inteiro continua faturado pela outra nota autorizada"),
         recriarNota01, {}},
        // A cancelled order keeps committed in its lots the units its invoices
        // billed there; the invoices give them back when cancelled.
        {QStringLiteral("pedido_cancelado_lote_faturado"),
         QStringLiteral("Lotes de produção mantêm empenhadas as unidades faturadas de pedidos cancelados"),
         recriarNota01, recomporLotesPedidosCancelados},
        // A service item takes the legal text of its legislation whole, as
        // the product items do.
        {QStringLiteral("LarguraObservacaoLegislacaoServico"),
         QStringLiteral("Itens de serviço da nota fiscal guardam o texto legal inteiro da legislação"),
         [](OperacoesEsquema& a) {
             AlargarColunaTexto(a, QStringLiteral("IT_NOTA_SERVICO"), QStringLiteral("OBSERVACAO_LEGISLACAO"), 2000);
         },
         {}},
        // An invoice records at its authorisation how it billed its orders and
        // whether its lots counted it, and its cancellation undoes by that;
        // invoices authorised before record nothing and go by the switches.
        {QStringLiteral("nota_autorizada_registra_baixa_lote"),
         QStringLiteral("Notas fiscais autorizadas guardam como baixaram os pedidos e os lotes de produção"),
         [](OperacoesEsquema& a) {
             recriarNota01(a);
             a.ExecutarDDL(ComandoObjetoEsquema(QStringLiteral("TRIGGER NOTA_05")));
         },
         {}},
        // A user deleted before his favourites went with him left them to the
        // next user given his code.
        {QStringLiteral("favoritos_usuarios_excluidos"),
         QStringLiteral("Telas favoritas de usuários que já foram excluídos removidas"),
         {},
         [](db::Transaction& tr) {
             db::Query q(tr, QStringLiteral("DELETE FROM REGISTRO_TELA_FAVORITO F WHERE NOT EXISTS (SELECT 1 FROM "
                                            "USUARIO_SISTEMA U WHERE U.EMPRESA = F.EMPRESA AND U.CADASTRO = F.USUARIO)"));
             q.execute();
         }},
        // A user without the mark is active in his register and lookup; the
        // login and the person's user in another company read the mark
        // itself, so it is written.
        {QStringLiteral("usuarios_sem_marca_inativo"),
         QStringLiteral("Usuários sem a marca de inativo marcados como ativos"),
         {},
         [](db::Transaction& tr) {
             db::Query q(tr, QStringLiteral("UPDATE USUARIO_SISTEMA SET INATIVO = '1' WHERE INATIVO IS NULL"));
             q.execute();
         }},
        // Invoice and internal-control items record whether their save moved
        // their production lot, and are undone by that. Items stored before
        // take what they were undone by until now: an authorised invoice's
        // what its authorisation recorded, the others the company's lot kind
        // of the day of the upgrade; items billing an internal control left
        // the lot to it.
        {QStringLiteral("itens_registram_lote_lancado"),
         QStringLiteral("Itens de notas fiscais e de controles internos guardam se movimentaram o lote de produção"),
         [](OperacoesEsquema& a) {
             a.CompletarTabela(QStringLiteral("IT_CONTROLE_INTERNO"));
             recriarNota01(a);
         },
         [](db::Transaction& tr) {
             const QString loteProducao = QStringLiteral(
                 "IIF((SELECT P.TIPO_LOTE FROM PARSIS P WHERE P.EMPRESA = I.EMPRESA) = 'Lote Producao', '2', '1')");
             db::Query n(tr, QStringLiteral("UPDATE IT_NOTA I SET I.LOTE_LANCADO = IIF(COALESCE(I.NUMERO_CONTROLE_INTERNO, "
                                            "0) > 0, '1', COALESCE((SELECT N.LOTE_PRODUCAO_AUTORIZACAO FROM NOTA N "
                                            "WHERE N.EMPRESA = I.EMPRESA AND N.SERIE = I.SERIE AND N.NUMERO = I.NUMERO), "
                                            "%1)) WHERE I.LOTE_LANCADO IS NULL")
                                 .arg(loteProducao));
             n.execute();
             db::Query c(tr, QStringLiteral("UPDATE IT_CONTROLE_INTERNO I SET I.LOTE_LANCADO = %1 "
                                            "WHERE I.LOTE_LANCADO IS NULL")
                                 .arg(loteProducao));
             c.execute();
         }},
    };
    passos.insert(passos.end(), proprios.begin(), proprios.end());
    return passos;
}

std::vector<std::pair<QString, QString>> scriptsPrograma()
{
    std::vector<std::pair<QString, QString>> s;
    for (const kelmaris::SchemaScript& e : kelmaris::schemaScripts())
        s.emplace_back(QString::fromStdString(e.file), QString::fromStdString(e.sql));
    return s;
}

QString hashHex(const QByteArray& dados)
{
    return QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex());
}

// The statements of a schema file. A run reads them several times (the
// fingerprint, the layout's triggers and views, the steps' objects): each
// text is split once in the process.
QStringList comandosScript(const QString& texto)
{
    static QMutex trava;
    static QHash<QByteArray, QStringList> divididos;
    const QByteArray chave = QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(texto.constData()),
                                                                     texto.size() * qsizetype(sizeof(QChar))),
                                                      QCryptographicHash::Sha256);
    {
        QMutexLocker guarda(&trava);
        const auto lido = divididos.constFind(chave);
        if (lido != divididos.cend())
            return *lido;
    }
    const QStringList comandos = db::splitScript(texto);
    QMutexLocker guarda(&trava);
    divididos.insert(chave, comandos);
    return comandos;
}

// The rows of the public tables a new database is made with, from the same
// schema files: each statement inserts only the codes its table lacks, so a
// row the company changed or added stays as it is.
void inserirTabelasPublicas(db::Transaction& tr)
{
    for (const auto& [arquivo, texto] : scriptsPrograma()) {
        if (!QFileInfo(arquivo).fileName().startsWith(QLatin1String("tabelas_publicas")))
            continue;
        for (const QString& comando : comandosScript(texto)) {
            db::Query q(tr, comando);
            q.execute();
        }
    }
}

// ---- catalogue ------------------------------------------------------------------

struct ColunaEsquema {
    QString nome;
    int posicao = 0;
    int tipo = 0;
    int subtipo = 0;
    int tamanho = 0; // characters for text, bytes otherwise
    int precisao = 0;
    int escala = 0;
    QString charset;
    QString colacao;
    bool colacaoPadrao = true;
    QString padrao;
    QString calculado;
    QString dominio;
    bool naoNulo = false;
};

struct IndiceEsquema {
    QString nome;
    QString tabela;
    bool unico = false;
    bool descendente = false;
    QStringList segmentos;
    QString expressao;
    bool restricao = false;
};

struct RestricaoEsquema {
    QString nome;
    QString tabela;
    QString tipo; // PRIMARY KEY, UNIQUE, FOREIGN KEY
    QStringList segmentos;
    QString tabelaReferida;
    QStringList segmentosReferidos;
    QString aoAlterar;
    QString aoExcluir;
};

// The type as a column definition writes it.
QString textoTipo(const ColunaEsquema& c, const QString& charsetPadrao)
{
    if (!c.calculado.isEmpty())
        return QStringLiteral("COMPUTED BY ") + c.calculado;
    if (!c.dominio.isEmpty() && !c.dominio.startsWith(QLatin1String("RDB$")))
        return nomeSql(c.dominio);
    const QString charset = c.charset.isEmpty() || c.charset == charsetPadrao ? QString()
                                                                              : QStringLiteral(" CHARACTER SET ") + c.charset;
    auto inteiro = [&c](const QString& base) {
        if (c.escala < 0)
            return QStringLiteral("%1(%2,%3)")
                .arg(c.subtipo == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC"))
                .arg(c.precisao)
                .arg(-c.escala);
        return base;
    };
    switch (c.tipo) {
    case 7: return inteiro(QStringLiteral("SMALLINT"));
    case 8: return inteiro(QStringLiteral("INTEGER"));
    case 16: return inteiro(QStringLiteral("BIGINT"));
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 23: return QStringLiteral("BOOLEAN");
    case 14: return QStringLiteral("CHAR(%1)").arg(c.tamanho) + charset;
    case 37: return QStringLiteral("VARCHAR(%1)").arg(c.tamanho) + charset;
    case 261:
        return c.subtipo == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") + charset
                              : QStringLiteral("BLOB SUB_TYPE %1").arg(c.subtipo);
    default: return QStringLiteral("TIPO_%1").arg(c.tipo);
    }
}

QString definicaoColuna(const ColunaEsquema& c, const QString& charsetPadrao)
{
    QString d = nomeSql(c.nome) + QLatin1Char(' ') + textoTipo(c, charsetPadrao);
    if (!c.padrao.isEmpty())
        d += QLatin1Char(' ') + c.padrao;
    if (c.naoNulo)
        d += QStringLiteral(" NOT NULL");
    if (!c.colacaoPadrao && !c.colacao.isEmpty())
        d += QStringLiteral(" COLLATE ") + c.colacao;
    return d;
}

} // namespace

struct CatalogoEsquemaBanco {
    QString charsetPadrao;
    QMap<QString, QMap<QString, ColunaEsquema>> colunas;
    QMap<QString, IndiceEsquema> indices;
    QMap<QString, RestricaoEsquema> restricoes;
    QSet<QString> geradores;
    // "TRIGGER NOME", "PROCEDURE NOME", "VIEW NOME", "FUNCTION NOME" -> what
    // tells two versions apart.
    QMap<QString, QString> psql;

    // With a table named, only the character set and that table's columns
    // (what completing one table needs; a step completes tables one by one).
    void ler(const db::Database& banco, const QString& soTabela = {});
    QStringList descrever() const;
};

void CatalogoEsquemaBanco::ler(const db::Database& banco, const QString& soTabela)
{
    db::Transaction tr(banco, db::readCommittedReadOnly());
    {
        db::Query q(tr, QStringLiteral("SELECT RDB$CHARACTER_SET_NAME CS FROM RDB$DATABASE"));
        q.open();
        charsetPadrao = q.field("CS").asString().trimmed();
    }
    {
        QString sql = QStringLiteral(
                            "SELECT RF.RDB$RELATION_NAME TABELA, RF.RDB$FIELD_NAME CAMPO, RF.RDB$FIELD_POSITION POSICAO, "
                            "F.RDB$FIELD_TYPE TIPO, F.RDB$FIELD_SUB_TYPE SUBTIPO, F.RDB$FIELD_LENGTH TAMANHO, "
                            "F.RDB$CHARACTER_LENGTH CARACTERES, F.RDB$FIELD_PRECISION PRECISAO, F.RDB$FIELD_SCALE ESCALA, "
                            "CS.RDB$CHARACTER_SET_NAME CHARSET, CO.RDB$COLLATION_NAME COLACAO, "
                            "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) COLACAO_ID, "
                            "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) NAO_NULO, "
                            "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) PADRAO, "
                            "F.RDB$COMPUTED_SOURCE CALCULADO, RF.RDB$FIELD_SOURCE DOMINIO "
                            "FROM RDB$RELATION_FIELDS RF "
                            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                            "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                            "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                            "AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
                            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL");
        if (!soTabela.isEmpty())
            sql += QStringLiteral(" AND RF.RDB$RELATION_NAME = :TABELA");
        db::Query q(tr, sql);
        if (!soTabela.isEmpty())
            q.setString("TABELA", soTabela);
        q.open();
        for (; !q.eof(); q.next()) {
            ColunaEsquema c;
            c.nome = q.field("CAMPO").asString().trimmed();
            c.posicao = q.field("POSICAO").asInt();
            c.tipo = q.field("TIPO").asInt();
            c.subtipo = q.field("SUBTIPO").asInt();
            c.tamanho = q.field("CARACTERES").isNull() ? q.field("TAMANHO").asInt() : q.field("CARACTERES").asInt();
            c.precisao = q.field("PRECISAO").asInt();
            c.escala = q.field("ESCALA").asInt();
            c.charset = q.field("CHARSET").asString().trimmed();
            c.colacao = q.field("COLACAO").asString().trimmed();
            c.colacaoPadrao = q.field("COLACAO_ID").asInt() == 0;
            c.naoNulo = q.field("NAO_NULO").asInt() != 0;
            c.padrao = q.field("PADRAO").asString().trimmed();
            c.calculado = q.field("CALCULADO").asString().trimmed();
            c.dominio = q.field("DOMINIO").asString().trimmed();
            colunas[q.field("TABELA").asString().trimmed()].insert(c.nome, c);
        }
    }
    if (!soTabela.isEmpty()) {
        tr.commit();
        return;
    }
    {
        db::Query q(tr, QStringLiteral(
                            "SELECT I.RDB$INDEX_NAME NOME, I.RDB$RELATION_NAME TABELA, COALESCE(I.RDB$UNIQUE_FLAG, 0) UNICO, "
                            "COALESCE(I.RDB$INDEX_TYPE, 0) DESCENDENTE, I.RDB$EXPRESSION_SOURCE EXPRESSAO, "
                            "S.RDB$FIELD_NAME SEGMENTO, "
                            "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) RESTRICAO "
                            "FROM RDB$INDICES I LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                            "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
        q.open();
        for (; !q.eof(); q.next()) {
            const QString n = q.field("NOME").asString().trimmed();
            IndiceEsquema& i = indices[n];
            if (i.nome.isEmpty()) {
                i.nome = n;
                i.tabela = q.field("TABELA").asString().trimmed();
                i.unico = q.field("UNICO").asInt() == 1;
                i.descendente = q.field("DESCENDENTE").asInt() == 1;
                i.expressao = q.field("EXPRESSAO").asString().trimmed();
                i.restricao = q.field("RESTRICAO").asInt() > 0;
            }
            if (!q.field("SEGMENTO").isNull())
                i.segmentos << q.field("SEGMENTO").asString().trimmed();
        }
    }
    {
        db::Query q(tr, QStringLiteral(
                            "SELECT C.RDB$CONSTRAINT_NAME NOME, C.RDB$RELATION_NAME TABELA, C.RDB$CONSTRAINT_TYPE TIPO, "
                            "C.RDB$INDEX_NAME INDICE, RC.RDB$UPDATE_RULE AO_ALTERAR, RC.RDB$DELETE_RULE AO_EXCLUIR, "
                            "RI.RDB$RELATION_NAME TABELA_REFERIDA, RI.RDB$INDEX_NAME INDICE_REFERIDO "
                            "FROM RDB$RELATION_CONSTRAINTS C "
                            "LEFT JOIN RDB$REF_CONSTRAINTS RC ON RC.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                            "LEFT JOIN RDB$RELATION_CONSTRAINTS UC ON UC.RDB$CONSTRAINT_NAME = RC.RDB$CONST_NAME_UQ "
                            "LEFT JOIN RDB$INDICES RI ON RI.RDB$INDEX_NAME = UC.RDB$INDEX_NAME "
                            "WHERE C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"));
        q.open();
        QMap<QString, QString> indicesReferidos;
        for (; !q.eof(); q.next()) {
            RestricaoEsquema r;
            r.nome = q.field("NOME").asString().trimmed();
            r.tabela = q.field("TABELA").asString().trimmed();
            r.tipo = q.field("TIPO").asString().trimmed();
            const IndiceEsquema i = indices.value(q.field("INDICE").asString().trimmed());
            r.segmentos = i.segmentos;
            r.tabelaReferida = q.field("TABELA_REFERIDA").asString().trimmed();
            r.segmentosReferidos = indices.value(q.field("INDICE_REFERIDO").asString().trimmed()).segmentos;
            r.aoAlterar = q.field("AO_ALTERAR").asString().trimmed();
            r.aoExcluir = q.field("AO_EXCLUIR").asString().trimmed();
            restricoes.insert(r.nome, r);
        }
    }
    {
        db::Query q(tr, QStringLiteral("SELECT RDB$GENERATOR_NAME NOME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        q.open();
        for (; !q.eof(); q.next())
            geradores.insert(q.field("NOME").asString().trimmed());
    }
    {
        db::Query q(tr, QStringLiteral(
                            "SELECT RDB$TRIGGER_NAME NOME, RDB$RELATION_NAME TABELA, RDB$TRIGGER_SEQUENCE POSICAO, "
                            "RDB$TRIGGER_TYPE TIPO, COALESCE(RDB$TRIGGER_INACTIVE, 0) INATIVO, RDB$TRIGGER_SOURCE FONTE "
                            "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        q.open();
        for (; !q.eof(); q.next())
            psql.insert(QStringLiteral("TRIGGER ") + q.field("NOME").asString().trimmed(),
                        QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(q.field("TABELA").asString().trimmed())
                            .arg(q.field("POSICAO").asInt())
                            .arg(q.field("TIPO").asString())
                            .arg(q.field("INATIVO").asInt())
                            .arg(q.field("FONTE").asString().trimmed()));
    }
    {
        // Parameters and view columns in their order, read apart.
        QMap<QString, QStringList> partes;
        db::Query p(tr, QStringLiteral(
                            "SELECT PP.RDB$PROCEDURE_NAME NOME, PP.RDB$PARAMETER_NAME PARAMETRO, PP.RDB$PARAMETER_TYPE TIPO_PARAMETRO, "
                            "F.RDB$FIELD_TYPE TIPO, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) TAMANHO, "
                            "COALESCE(F.RDB$FIELD_SCALE, 0) ESCALA FROM RDB$PROCEDURE_PARAMETERS PP "
                            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = PP.RDB$FIELD_SOURCE "
                            "WHERE PP.RDB$PACKAGE_NAME IS NULL "
                            "ORDER BY PP.RDB$PROCEDURE_NAME, PP.RDB$PARAMETER_TYPE, PP.RDB$PARAMETER_NUMBER"));
        p.open();
        for (; !p.eof(); p.next())
            partes[p.field("NOME").asString().trimmed()] << QStringLiteral("%1:%2:%3:%4:%5")
                                                        .arg(p.field("PARAMETRO").asString().trimmed())
                                                        .arg(p.field("TIPO_PARAMETRO").asInt())
                                                        .arg(p.field("TIPO").asInt())
                                                        .arg(p.field("TAMANHO").asInt())
                                                        .arg(p.field("ESCALA").asInt());
        db::Query q(tr, QStringLiteral("SELECT P.RDB$PROCEDURE_NAME NOME, P.RDB$PROCEDURE_SOURCE FONTE FROM RDB$PROCEDURES P "
                                       "WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0 AND P.RDB$PACKAGE_NAME IS NULL"));
        q.open();
        for (; !q.eof(); q.next())
            psql.insert(QStringLiteral("PROCEDURE ") + q.field("NOME").asString().trimmed(),
                        partes.value(q.field("NOME").asString().trimmed()).join(QLatin1Char(',')) + QLatin1Char('|')
                            + q.field("FONTE").asString().trimmed());
    }
    {
        QMap<QString, QStringList> colunasView;
        db::Query c(tr, QStringLiteral("SELECT RF.RDB$RELATION_NAME NOME, RF.RDB$FIELD_NAME CAMPO FROM RDB$RELATION_FIELDS RF "
                                       "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                       "WHERE R.RDB$VIEW_BLR IS NOT NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
                                       "ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"));
        c.open();
        for (; !c.eof(); c.next())
            colunasView[c.field("NOME").asString().trimmed()] << c.field("CAMPO").asString().trimmed();
        db::Query q(tr, QStringLiteral("SELECT R.RDB$RELATION_NAME NOME, R.RDB$VIEW_SOURCE FONTE FROM RDB$RELATIONS R "
                                       "WHERE R.RDB$VIEW_BLR IS NOT NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
        q.open();
        for (; !q.eof(); q.next())
            psql.insert(QStringLiteral("VIEW ") + q.field("NOME").asString().trimmed(),
                        colunasView.value(q.field("NOME").asString().trimmed()).join(QLatin1Char(',')) + QLatin1Char('|')
                            + q.field("FONTE").asString().trimmed());
    }
    {
        db::Query q(tr, QStringLiteral("SELECT RDB$FUNCTION_NAME NOME, RDB$FUNCTION_SOURCE FONTE FROM RDB$FUNCTIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL"));
        q.open();
        for (; !q.eof(); q.next())
            psql.insert(QStringLiteral("FUNCTION ") + q.field("NOME").asString().trimmed(), q.field("FONTE").asString().trimmed());
    }
    tr.commit();
}

QStringList CatalogoEsquemaBanco::descrever() const
{
    QStringList linhas;
    for (auto t = colunas.cbegin(); t != colunas.cend(); ++t)
        for (const ColunaEsquema& c : t.value())
            linhas << QStringLiteral("COLUNA %1.%2").arg(t.key(), definicaoColuna(c, charsetPadrao));
    for (const IndiceEsquema& i : indices) {
        // Indexes the engine names itself follow their constraint's name.
        if (i.restricao && i.nome.startsWith(QLatin1String("RDB$")))
            continue;
        linhas << QStringLiteral("INDICE %1 %2 %3%4 (%5)%6")
                      .arg(i.nome, i.tabela, i.unico ? QStringLiteral("UNIQUE ") : QString(),
                           i.descendente ? QStringLiteral("DESC") : QStringLiteral("ASC"), i.segmentos.join(QLatin1Char(',')),
                           i.expressao);
    }
    for (const RestricaoEsquema& r : restricoes) {
        if (r.nome.startsWith(QLatin1String("INTEG_")))
            continue;
        linhas << QStringLiteral("RESTRICAO %1 %2 %3 (%4) %5 (%6) %7 %8")
                      .arg(r.nome, r.tabela, r.tipo, r.segmentos.join(QLatin1Char(',')), r.tabelaReferida,
                           r.segmentosReferidos.join(QLatin1Char(',')), r.aoAlterar, r.aoExcluir);
    }
    for (const QString& g : geradores)
        linhas << QStringLiteral("GERADOR ") + g;
    for (auto p = psql.cbegin(); p != psql.cend(); ++p)
        linhas << p.key() + QLatin1Char(' ') + p.value();
    linhas.sort();
    return linhas;
}

QStringList DescricaoCatalogoEsquema(const db::Database& banco)
{
    CatalogoEsquemaBanco c;
    c.ler(banco);
    return c.descrever();
}

// ---- version, fingerprint, state ----------------------------------------------

QString VersaoProgramaEsquema()
{
    return QStringLiteral(KELMARIS_VERSAO);
}

QString VersaoEsquemaExecucao(const QDateTime& momento)
{
    return QStringLiteral("2.") + momento.date().toString(QStringLiteral("yy.MM"));
}

namespace {

QString impressaoDigital(const std::vector<std::pair<QString, QString>>& scripts)
{
    QByteArray todos;
    for (const auto& s : scripts)
        for (const QString& comando : comandosScript(s.second))
            todos += comando.toUtf8() + "\n;\n";
    return hashHex(todos);
}

bool tabelaExiste(db::Transaction& tr, const QString& tabela)
{
    db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME"));
    q.setString("NOME", tabela);
    q.open();
    return !q.eof();
}

// One row of ATUALIZACAO_ESQUEMA written: its first start is kept.
struct LinhaPasso {
    QString passo;
    QString descricao;
    QString estacao;
    int usuario = 0;
    QString situacao;
    bool terminado = false;
    QString pendencia;
};

void gravarLinhaPasso(db::Transaction& tr, const LinhaPasso& l)
{
    db::Query q(tr, QStringLiteral(
                        "UPDATE OR INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, DESCRICAO, VERSAO_PROGRAMA, ESTACAO, USUARIO, "
                        "INICIO, FIM, SITUACAO, PENDENCIA) VALUES (:PASSO, :DESCRICAO, :VERSAO, :ESTACAO, :USUARIO, "
                        "COALESCE((SELECT INICIO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO), :AGORA), :FIM, "
                        ":SITUACAO, :PENDENCIA) MATCHING (PASSO)"));
    const QDateTime agora = QDateTime::currentDateTime();
    q.setString("PASSO", l.passo);
    q.setString("DESCRICAO", l.descricao.left(200));
    q.setString("VERSAO", VersaoProgramaEsquema());
    if (l.estacao.isEmpty())
        q.setNull("ESTACAO");
    else
        q.setString("ESTACAO", l.estacao.left(60));
    q.setOptionalInt("USUARIO", l.usuario);
    q.setDateTime("AGORA", agora);
    q.setDateTime("FIM", l.terminado ? agora : QDateTime());
    q.setString("SITUACAO", l.situacao);
    if (l.pendencia.isEmpty())
        q.setNull("PENDENCIA");
    else
        q.setBlobText("PENDENCIA", l.pendencia);
    q.execute();
}

bool idReservado(const QString& id)
{
    return id == PassoExecucao || id.startsWith(QLatin1String("SQL:"));
}

} // namespace

QString ImpressaoDigitalEsquema()
{
    static const QString impressao = impressaoDigital(scriptsPrograma());
    return impressao;
}

EstadoEsquema VerificarEstadoEsquema(const db::Database& banco)
{
    EstadoEsquema e;
    db::Transaction tr(banco, db::readCommittedReadOnly());
    const std::vector<PassoAtualizacao> passos = PassosAtualizacao();
    if (!tabelaExiste(tr, QStringLiteral("ATUALIZACAO_ESQUEMA"))) {
        for (const PassoAtualizacao& p : passos)
            e.pendentes << p.descricao;
        e.layoutDiferente = true;
        e.situacao = SituacaoEsquema::Pendente;
        return e;
    }
    QMap<QString, QString> situacoes;
    QString impressao;
    db::Query q(tr, QStringLiteral("SELECT PASSO, SITUACAO, DESCRICAO FROM ATUALIZACAO_ESQUEMA"));
    q.open();
    for (; !q.eof(); q.next()) {
        const QString passo = q.field("PASSO").asString().trimmed();
        if (passo == PassoExecucao)
            impressao = q.field("DESCRICAO").asString().trimmed();
        situacoes.insert(passo, q.field("SITUACAO").asString().trimmed());
    }
    QSet<QString> conhecidos;
    for (const PassoAtualizacao& p : passos) {
        conhecidos.insert(p.id);
        if (situacoes.value(p.id) != SituacaoConcluido)
            e.pendentes << p.descricao;
    }
    for (auto s = situacoes.cbegin(); s != situacoes.cend(); ++s)
        if (!idReservado(s.key()) && !conhecidos.contains(s.key()))
            e.desconhecidos << s.key();
    e.layoutDiferente = impressao != ImpressaoDigitalEsquema();
    if (!e.desconhecidos.isEmpty())
        e.situacao = SituacaoEsquema::MaisNovo;
    else if (!e.pendentes.isEmpty() || e.layoutDiferente)
        e.situacao = SituacaoEsquema::Pendente;
    return e;
}

void RegistrarEsquemaCriado(const db::Database& banco)
{
    db::Transaction tr(banco);
    auto gravar = [&](const QString& passo, const QString& descricao) {
        gravarLinhaPasso(tr, {passo, descricao, {}, 0, SituacaoConcluido, true, {}});
    };
    for (const PassoAtualizacao& p : PassosAtualizacao())
        gravar(p.id, p.descricao);
    gravar(PassoExecucao, ImpressaoDigitalEsquema());
    tr.commit();
}

// ---- steps ------------------------------------------------------------------------

std::vector<PassoAtualizacao> PassosAtualizacao()
{
    std::vector<PassoAtualizacao> passos = passosProprios();
    // A registered step never takes the id of one of the engine's own.
    for (const PassoAtualizacao& p : PassosRegistrados())
        if (std::none_of(passos.begin(), passos.end(), [&](const PassoAtualizacao& o) { return o.id == p.id; }))
            passos.push_back(p);
    return passos;
}

// ---- log ------------------------------------------------------------------------------

namespace {
const QString RegraLog = QString(80, QLatin1Char('='));
const QString FimLinha = QStringLiteral("\r\n");
} // namespace

QString LogAtualizacao::Caminho(const QString& pastaServidor, const QDateTime& momento)
{
    return QDir(pastaServidor).filePath(QStringLiteral("Upgrade/Upgrade_") + momento.toString(QStringLiteral("dd-MM-yyyy_HH-mm"))
                                        + QStringLiteral(".txt"));
}

LogAtualizacao::LogAtualizacao(const QString& pastaServidor, const QDateTime& momento)
    : linhaBanco_(QDir(pastaServidor).filePath(QStringLiteral("DADOS.FDB"))), momento_(momento)
{
    const QString caminho = Caminho(pastaServidor, momento);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    arquivo_.setFileName(caminho);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível criar o log da atualização %1.").arg(caminho).toStdString());
}

void LogAtualizacao::escrever(const QString& texto)
{
    if (!arquivo_.isOpen())
        return;
    const QByteArray bytes = os::toCp1252(texto);
    if (arquivo_.write(bytes) != bytes.size() || !arquivo_.flush())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o log da atualização %1.")
                                     .arg(arquivo_.fileName())
                                     .toStdString());
}

void LogAtualizacao::registrarSucesso(const QString& comando)
{
    escrever(comando + FimLinha + linhaBanco_ + FimLinha + RegraLog + FimLinha);
}

void LogAtualizacao::registrarFalha(const QString& comando, const QString& erro)
{
    escrever(comando + FimLinha + QStringLiteral("Erro..:  ") + erro + FimLinha + linhaBanco_ + FimLinha + RegraLog
             + FimLinha);
}

void LogAtualizacao::registrarLinha(const QString& linha)
{
    escrever(linha + FimLinha);
}

void LogAtualizacao::fechar()
{
    if (arquivo_.isOpen())
        arquivo_.close();
}

// ---- errors ----------------------------------------------------------------------------

ErroAtualizacao::ErroAtualizacao(QString p, QString m)
    : std::runtime_error((p.isEmpty() ? m : p + QStringLiteral(": ") + m).toStdString()), passo(std::move(p)),
      mensagem(std::move(m))
{
}

AtualizacaoRecusada::AtualizacaoRecusada(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}

// ---- the engine ---------------------------------------------------------------------------

AtualizacaoEsquema::AtualizacaoEsquema(db::Database banco, std::shared_ptr<LogAtualizacao> log, const QString& estacao,
                                       int usuario)
    : passos(PassosAtualizacao()), scriptsEsquema(scriptsPrograma()), banco_(std::move(banco)), estacao_(estacao), usuario_(usuario),
      log_(std::move(log))
{
}

AtualizacaoEsquema::~AtualizacaoEsquema()
{
    liberar();
}

void AtualizacaoEsquema::enviar(const QString& texto, const std::function<void(db::Transaction&)>& antesCommit,
                                bool semParametros)
{
    try {
        db::Transaction tr(banco_, parametrosTransacao());
        tr.start();
        db::Query q(tr);
        q.setParamCheck(!semParametros);
        q.setSql(texto);
        if (antesCommit)
            antesCommit(tr);
        else
            q.execute();
        // The first commit of a step records it as begun.
        if (!passoAtual_.isEmpty() && !passoRegistrado_) {
            const PassoAtualizacao* passo = nullptr;
            for (const PassoAtualizacao& p : passos)
                if (p.id == passoAtual_)
                    passo = &p;
            gravarLinhaPasso(tr, {passoAtual_, passo ? passo->descricao : QString(), estacao_, usuario_,
                                  SituacaoPendente, false, {}});
        }
        if (!passoAtual_.isEmpty() && !marcasAGravar_.isEmpty()) {
            db::Query m(tr, QStringLiteral("UPDATE ATUALIZACAO_ESQUEMA SET PENDENCIA = COALESCE(PENDENCIA, '') || :MARCAS "
                                           "WHERE PASSO = :PASSO"));
            m.setString("MARCAS", QStringLiteral("+") + marcasAGravar_.join(QStringLiteral("\n+")) + QLatin1Char('\n'));
            m.setString("PASSO", passoAtual_);
            m.execute();
        }
        tr.commit();
        marcasAGravar_.clear();
        if (!passoAtual_.isEmpty())
            passoRegistrado_ = true;
        ++comandos_;
        log_->registrarSucesso(texto);
    } catch (const db::Error& e) {
        // Marks of what did not happen are not kept.
        for (const QString& m : std::as_const(marcasAGravar_))
            marcas_.remove(m);
        marcasAGravar_.clear();
        log_->registrarFalha(texto, QString::fromUtf8(e.what()));
        throw ErroAtualizacao(passoAtual_, QString::fromUtf8(e.what()));
    }
    if (aposComando && !passoAtual_.isEmpty())
        aposComando(passoAtual_);
}

void AtualizacaoEsquema::Marcar(const QString& marca)
{
    if (marcas_.contains(marca))
        return;
    marcas_.insert(marca);
    marcasAGravar_ << marca;
}

QString AtualizacaoEsquema::DefinicaoColunaEsquema(const QString& tabela, const QString& campo)
{
    const CatalogoEsquemaBanco& modelo = catalogoEsquema();
    const auto t = modelo.colunas.constFind(tabela.trimmed().toUpper());
    if (t == modelo.colunas.cend())
        return {};
    const auto c = t->constFind(campo.trimmed().toUpper());
    return c == t->cend() ? QString() : definicaoColuna(*c, modelo.charsetPadrao);
}

bool AtualizacaoEsquema::TabelaNoEsquema(const QString& tabela)
{
    return catalogoEsquema().colunas.contains(tabela.trimmed().toUpper());
}

// ---- catalogue checks ----

namespace {
bool existeNoCatalogo(const db::Database& banco, const QString& sql, const QStringList& valores)
{
    db::Transaction tr(banco, db::readCommittedReadOnly());
    db::Query q(tr, sql);
    const QStringList nomes = q.paramNames();
    for (int i = 0; i < nomes.size(); ++i)
        q.setString(nomes[i], valores.value(i));
    q.open();
    return !q.eof();
}
} // namespace

bool AtualizacaoEsquema::TabelaExiste(const QString& tabela)
{
    return existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME_TABELA"),
                  {tabela.trimmed().toUpper()});
}

void AtualizacaoEsquema::CompletarSequencia(const QString& nome)
{
    const QString g = nome.trimmed().toUpper();
    if (!existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NOME"), {g}))
        enviar(QStringLiteral("CREATE SEQUENCE ") + nomeSql(g) + FimLinha);
}

bool AtualizacaoEsquema::CampoExiste(const QString& tabela, const QString& campo)
{
    return existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA AND RDB$FIELD_NAME = :CAMPO"),
                  {tabela.trimmed().toUpper(), campo.trimmed().toUpper()});
}

bool AtualizacaoEsquema::CampoObrigatorio(const QString& tabela, const QString& campo)
{
    return existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :TABELA "
                                                   "AND RDB$FIELD_NAME = :CAMPO AND RDB$NULL_FLAG = 1"),
                            {tabela.trimmed().toUpper(), campo.trimmed().toUpper()});
}

bool AtualizacaoEsquema::IndiceExiste(const QString& tabela, const QString& indice)
{
    return existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$RELATION_NAME = :TABELA AND RDB$INDEX_NAME = :INDICE"),
                  {tabela.trimmed().toUpper(), indice.trimmed().toUpper()});
}

bool AtualizacaoEsquema::TriggerExiste(const QString& nomeTrigger)
{
    return existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE TRIM(RDB$TRIGGER_NAME) = :NOME_TRIGGER"),
                  {nomeTrigger.trimmed().toUpper()});
}

bool AtualizacaoEsquema::ViewExiste(const QString& nomeView)
{
    return existeNoCatalogo(banco_, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME_VIEW AND RDB$VIEW_BLR IS NOT NULL"),
                  {nomeView.trimmed().toUpper()});
}

int AtualizacaoEsquema::TamanhoCampo(const QString& tabela, const QString& campo)
{
    db::Transaction tr(banco_, db::readCommittedReadOnly());
    return TamanhoColunaCatalogo(tr, tabela.trimmed().toUpper(), campo.trimmed().toUpper());
}

QString AtualizacaoEsquema::TipoCampo(const QString& tabela, const QString& campo)
{
    db::Transaction tr(banco_, db::readCommittedReadOnly());
    db::Query q(tr, QStringLiteral("SELECT T.RDB$TYPE_NAME TIPO FROM RDB$RELATION_FIELDS RF "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE "
                                   "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :CAMPO"));
    q.setString("TABELA", tabela.trimmed().toUpper());
    q.setString("CAMPO", campo.trimmed().toUpper());
    q.open();
    if (q.eof())
        return {};
    static const QHash<QString, QString> nomes = {
        {QStringLiteral("VARYING"), QStringLiteral("String")},   {QStringLiteral("LONG"), QStringLiteral("Integer")},
        {QStringLiteral("DOUBLE"), QStringLiteral("Double Precision")}, {QStringLiteral("BLOB"), QStringLiteral("Blob")},
        {QStringLiteral("DATE"), QStringLiteral("Date")},
    };
    const QString t = q.field("TIPO").asString().trimmed();
    return nomes.value(t, t);
}

// ---- operations ----

void AtualizacaoEsquema::AdicionarLinha(const QString& linha, bool limpar)
{
    if (limpar)
        buffer_.clear();
    int fim = static_cast<int>(linha.size());
    while (fim > 0 && (linha[fim - 1].isSpace() || linha[fim - 1].category() == QChar::Other_Control))
        --fim;
    buffer_ << linha.left(fim);
}

bool AtualizacaoEsquema::ExecutarScript()
{
    QString texto;
    for (const QString& l : buffer_)
        texto += l + FimLinha;
    buffer_.clear();
    enviar(texto);
    return true;
}

void AtualizacaoEsquema::ExcluirTrigger(const QString& nomeTrigger)
{
    const QString n = nomeTrigger.trimmed();
    if (n.isEmpty() || !TriggerExiste(n))
        return;
    AdicionarLinha(QStringLiteral("DROP TRIGGER ") + nomeSql(n), true);
    ExecutarScript();
}

void AtualizacaoEsquema::ExcluirView(const QString& nomeView)
{
    const QString n = nomeView.trimmed();
    if (n.isEmpty() || !ViewExiste(n))
        return;
    QStringList triggers;
    {
        db::Transaction tr(banco_, db::readCommittedReadOnly());
        db::Query q(tr, QStringLiteral(" SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS  \r\n WHERE TRIM(RDB$RELATION_NAME) = :NOME_VIEW "));
        q.setString("NOME_VIEW", n.toUpper());
        q.open();
        for (; !q.eof(); q.next())
            triggers << q.field(0).asString().trimmed();
    }
    for (const QString& t : triggers)
        ExcluirTrigger(t);
    AdicionarLinha(QStringLiteral("DROP VIEW ") + nomeSql(n), true);
    ExecutarScript();
}

void AtualizacaoEsquema::ExcluirProcedimento(const QString& nome)
{
    const QString n = nome.trimmed().toUpper();
    {
        db::Transaction tr(banco_, db::readCommittedReadOnly());
        db::Query q(tr, QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE TRIM(RDB$PROCEDURE_NAME) = :NOME"));
        q.setString("NOME", n);
        q.open();
        if (n.isEmpty() || q.isEmpty())
            return;
    }
    AdicionarLinha(QStringLiteral("DROP PROCEDURE ") + nomeSql(n), true);
    ExecutarScript();
}

bool AtualizacaoEsquema::RenomearCampo(const QString& campoAntigo, const QString& campoNovo, const QString& tabela)
{
    if (CampoExiste(tabela, campoNovo))
        return false;
    enviar(QStringLiteral(" ALTER TABLE ") + nomeSql(tabela) + QLatin1Char('\r') + QStringLiteral(" ALTER ") + nomeSql(campoAntigo)
           + QStringLiteral(" TO ") + nomeSql(campoNovo) + FimLinha);
    return true;
}

bool AtualizacaoEsquema::AlterarTipoCampo(const QString& campo, const QString& tabela, const QString& tipo,
                                          const QString& tamanho)
{
    const QString t = tipo.trimmed();
    if (!tamanho.trimmed().isEmpty()) {
        bool ok = false;
        const int novo = tamanho.trimmed().toInt(&ok);
        if (!ok)
            throw ErroAtualizacao(passoAtual_, QStringLiteral("Tamanho inválido para %1.%2: %3").arg(tabela, campo, tamanho));
        // Nothing is narrowed: a stored width as large counts as done.
        if (TamanhoCampo(tabela, campo) >= novo)
            return false;
    }
    QString textoTipo = t;
    if ((t.toUpper() == QLatin1String("VARCHAR") || t.toUpper() == QLatin1String("BLOB")) && !tamanho.trimmed().isEmpty())
        textoTipo += QLatin1Char('(') + QString::number(tamanho.trimmed().toInt()) + QLatin1Char(')');
    enviar(QStringLiteral(" ALTER TABLE ") + nomeSql(tabela) + QLatin1Char('\r') + QStringLiteral(" ALTER ") + nomeSql(campo)
           + QStringLiteral(" TYPE ") + textoTipo + FimLinha);
    return true;
}

void AtualizacaoEsquema::AtualizarValorCampo(const QString& campo, const QString& tabela, const QString& valor,
                                             const QString& condicao)
{
    QString c = condicao.trimmed();
    if (!c.isEmpty() && !c.startsWith(QLatin1String("WHERE")))
        c = QStringLiteral("WHERE ") + c;
    bool inteiro = false;
    const qlonglong n = valor.trimmed().toLongLong(&inteiro);
    // A column of the table with a double value is copied; anything else is a bound value.
    const bool copiaColuna = !inteiro && TipoCampo(tabela, valor) == QLatin1String("Double Precision");
    const QString origem = copiaColuna ? nomeSql(valor) : QStringLiteral(":VALOR");
    const QString texto = QStringLiteral(" UPDATE ") + nomeSql(tabela) + QStringLiteral(" SET ") + nomeSql(campo)
                          + QStringLiteral(" = ") + origem + QLatin1Char(' ') + c + FimLinha;
    enviar(texto,
           [&](db::Transaction& tr) {
               db::Query q(tr, texto);
               if (!copiaColuna) {
                   if (inteiro)
                       q.setInt64("VALOR", n);
                   else
                       q.setString("VALOR", valor);
               }
               q.execute();
           },
           false);
}

bool AtualizacaoEsquema::AdicionarCampo(const QString& campo, const QString& tabela, const QString& tipo,
                                        const QString& tamanho, const QString& padrao, const QString& obrigatorio)
{
    if (CampoExiste(tabela, campo))
        return false;
    const QString t = tipo.trimmed().toUpper();
    QString textoTipo = t;
    if (!tamanho.trimmed().isEmpty() && (t == QLatin1String("VARCHAR") || t == QLatin1String("BLOB")))
        textoTipo += QLatin1Char('(') + QString::number(tamanho.trimmed().toInt()) + QLatin1Char(')');
    QString texto = QStringLiteral(" ALTER TABLE ") + nomeSql(tabela) + QStringLiteral(" ADD ") + nomeSql(campo)
                    + QLatin1Char(' ') + textoTipo;
    if (!padrao.trimmed().isEmpty())
        texto += QStringLiteral(" DEFAULT '") + QString(padrao).replace(QLatin1Char('\''), QStringLiteral("''"))
                 + QLatin1Char('\'');
    if (obrigatorio.trimmed().toUpper() == QLatin1String("SIM"))
        texto += QStringLiteral(" NOT NULL");
    enviar(texto + FimLinha);
    return true;
}

bool AtualizacaoEsquema::ExcluirCampo(const QString& campo, const QString& tabela)
{
    if (!CampoExiste(tabela, campo))
        return false;
    enviar(QStringLiteral(" ALTER TABLE ") + nomeSql(tabela) + QStringLiteral("  DROP ") + nomeSql(campo) + FimLinha);
    return true;
}

bool AtualizacaoEsquema::CadastrarTelaSistema(const QString& nomeFormulario, const QString& descricao, int modulo,
                                              bool bloqueado)
{
    Q_UNUSED(bloqueado) // the screen register has no blocked flag
    {
        db::Transaction tr(banco_, parametrosTransacao());
        db::Query q(tr, QStringLiteral("SELECT 1 FROM TELA_SISTEMA WHERE LOWER(NAME_FORM) = :NAME_FORM"));
        q.setString("NAME_FORM", nomeFormulario.toLower());
        q.open();
        if (!q.eof())
            return false;
    }
    const QString texto = QStringLiteral(" INSERT INTO TELA_SISTEMA\r\n (CADASTRO, DESCRICAO, NAME_FORM, MODULO)\r\n VALUES\r\n"
                                         " (:CADASTRO, :DESCRICAO, :NAME_FORM, :MODULO)\r\n");
    bool inserida = false;
    enviar(texto, [&](db::Transaction& tr) { inserida = ::CadastrarTelaSistema(tr, nomeFormulario, descricao, modulo); },
           false);
    return inserida;
}

bool AtualizacaoEsquema::CriarIndice(const QString& indice, const QString& tabela, const QString& colunas,
                                     bool descendente)
{
    if (IndiceExiste(tabela, indice))
        return false;
    QStringList segmentos;
    for (const QString& c : colunas.split(QLatin1Char(','), Qt::SkipEmptyParts))
        segmentos << nomeSql(c);
    AdicionarLinha(QStringLiteral(" CREATE ") + (descendente ? QStringLiteral("DESCENDING") : QString())
                       + QStringLiteral(" INDEX ") + nomeSql(indice) + QStringLiteral(" ON ") + nomeSql(tabela) + QLatin1Char('(')
                       + segmentos.join(QStringLiteral(", ")) + QLatin1Char(')'),
                   true);
    return ExecutarScript();
}

bool AtualizacaoEsquema::ExecutarDDL(const QString& textoDDL)
{
    const int criar = textoDDL.indexOf(QLatin1String("CREATE TABLE"));
    if (criar >= 0) {
        const int inicio = criar + 12;
        const int parenteses = textoDDL.indexOf(QLatin1Char('('), inicio);
        const QString tabela = textoDDL.mid(inicio, parenteses < 0 ? -1 : parenteses - inicio).trimmed();
        if (TabelaExiste(tabela))
            return false;
    }
    enviar(textoDDL);
    return true;
}

// ---- layout ----

CatalogoEsquemaBanco& AtualizacaoEsquema::catalogoEsquema()
{
    if (catalogo_)
        return *catalogo_;
    // A scratch database made from the schema files says what the layout is;
    // read once per set of files in the session.
    static QMutex trava;
    static QHash<QString, std::shared_ptr<CatalogoEsquemaBanco>> lidos;
    const QString impressao = impressaoDigital(scriptsEsquema);
    QMutexLocker guarda(&trava);
    if (lidos.contains(impressao)) {
        catalogo_ = lidos.value(impressao);
        return *catalogo_;
    }
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/kelmaris-esquema-XXXXXX"));
    std::vector<db::Script> scripts;
    for (const auto& s : scriptsEsquema)
        scripts.push_back({s.first, s.second});
    db::CreateOptions opcoes;
    opcoes.forcedWrites = false;
    auto c = std::make_shared<CatalogoEsquemaBanco>();
    try {
        db::Database rascunho = abrirRascunhoEsquema
                                    ? abrirRascunhoEsquema(scriptsEsquema)
                                    : db::createDatabase(pasta.filePath(QStringLiteral("ESQUEMA.FDB")),
                                                         {QStringLiteral("SYSDBA"), QString(), QString()}, scripts, opcoes);
        c->ler(rascunho);
        rascunho.drop();
    } catch (const std::exception& e) {
        throw ErroAtualizacao(QStringLiteral("Layout do banco de dados"),
                              QStringLiteral("Não foi possível ler o layout dos arquivos de esquema: ") + QString::fromUtf8(e.what()));
    }
    lidos.insert(impressao, c);
    catalogo_ = c;
    return *catalogo_;
}

namespace {

struct ComandoPsql {
    QString chave; // "TRIGGER NOME"
    QString texto; // create-or-alter
};

// The triggers, procedures, functions and views of the schema files, in
// their order, as create-or-alter statements.
std::vector<ComandoPsql> comandosPsql(const std::vector<std::pair<QString, QString>>& scripts)
{
    static const QRegularExpression re(
        QStringLiteral("^(CREATE\\s+OR\\s+ALTER|RECREATE|CREATE)\\s+(TRIGGER|PROCEDURE|FUNCTION|VIEW)\\s+(\"[^\"]+\"|[A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<ComandoPsql> out;
    for (const auto& s : scripts)
        for (const QString& comando : comandosScript(s.second)) {
            const auto m = re.match(comando);
            if (!m.hasMatch())
                continue;
            QString n = m.captured(3);
            n = n.startsWith(QLatin1Char('"')) ? n.mid(1, n.size() - 2) : n.toUpper();
            const QString tipo = m.captured(2).toUpper();
            out.push_back({tipo + QLatin1Char(' ') + n,
                           QStringLiteral("CREATE OR ALTER ") + tipo + comando.mid(m.capturedEnd(2))});
        }
    return out;
}

enum class Largura { Igual, Maior, Menor, Incompativel };

int ordemInteiro(int tipo)
{
    return tipo == 7 ? 1 : tipo == 8 ? 2 : tipo == 16 ? 3 : 0;
}

// How the model's type relates to the stored one.
Largura comparar(const ColunaEsquema& modelo, const ColunaEsquema& atual)
{
    if (!modelo.calculado.isEmpty() || !atual.calculado.isEmpty())
        return modelo.calculado == atual.calculado ? Largura::Igual : Largura::Incompativel;
    const bool texto = (modelo.tipo == 37 || modelo.tipo == 14) && (atual.tipo == 37 || atual.tipo == 14);
    if (texto) {
        if (modelo.charset != atual.charset)
            return Largura::Incompativel;
        if (modelo.tipo == atual.tipo || modelo.tipo == 37)
            return modelo.tamanho > atual.tamanho ? Largura::Maior
                   : modelo.tamanho < atual.tamanho || modelo.tipo != atual.tipo ? Largura::Menor
                                                                                 : Largura::Igual;
        return Largura::Incompativel; // a VARCHAR never becomes CHAR
    }
    if (ordemInteiro(modelo.tipo) && ordemInteiro(atual.tipo)) {
        if (modelo.escala != atual.escala)
            return Largura::Incompativel;
        if (ordemInteiro(modelo.tipo) != ordemInteiro(atual.tipo))
            return ordemInteiro(modelo.tipo) > ordemInteiro(atual.tipo) ? Largura::Maior : Largura::Menor;
        return modelo.precisao > atual.precisao ? Largura::Maior
               : modelo.precisao < atual.precisao ? Largura::Menor
                                                  : Largura::Igual;
    }
    if (modelo.tipo == 27 && atual.tipo == 10)
        return Largura::Maior;
    if (modelo.tipo == 10 && atual.tipo == 27)
        return Largura::Menor;
    if (modelo.tipo != atual.tipo || modelo.subtipo != atual.subtipo)
        return Largura::Incompativel;
    return Largura::Igual;
}

QString listaNomes(const QStringList& nomes)
{
    QStringList q;
    for (const QString& n : nomes)
        q << nomeSql(n);
    return q.join(QStringLiteral(", "));
}

QString criarIndice(const IndiceEsquema& i)
{
    return QStringLiteral("CREATE %1%2INDEX %3 ON %4 %5")
        .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(), i.descendente ? QStringLiteral("DESCENDING ") : QString(),
             nomeSql(i.nome), nomeSql(i.tabela),
             i.expressao.isEmpty() ? QLatin1Char('(') + listaNomes(i.segmentos) + QLatin1Char(')')
                                   : QStringLiteral("COMPUTED BY ") + i.expressao);
}

bool mesmoIndice(const IndiceEsquema& a, const IndiceEsquema& b)
{
    return a.tabela == b.tabela && a.unico == b.unico && a.descendente == b.descendente && a.segmentos == b.segmentos
           && a.expressao == b.expressao;
}

} // namespace

void AtualizacaoEsquema::CompletarTabela(const QString& tabela)
{
    const QString t = tabela.trimmed().toUpper();
    CatalogoEsquemaBanco atual;
    atual.ler(banco_, t);
    completarTabela(t, atual, passoAtual_);
}

// A missing table is created; a table that exists gets its missing columns,
// its text columns widened to the files' width and the files' defaults.
void AtualizacaoEsquema::completarTabela(const QString& t, const CatalogoEsquemaBanco& atual, const QString& etapa)
{
    const CatalogoEsquemaBanco& modelo = catalogoEsquema();
    if (!modelo.colunas.contains(t))
        throw ErroAtualizacao(passoAtual_, QStringLiteral("A tabela %1 não está nos arquivos de esquema.").arg(t));
    QList<ColunaEsquema> colunas = modelo.colunas.value(t).values();
    std::sort(colunas.begin(), colunas.end(), [](const ColunaEsquema& a, const ColunaEsquema& b) { return a.posicao < b.posicao; });
    if (!atual.colunas.contains(t)) {
        QStringList defs;
        for (const ColunaEsquema& c : colunas)
            defs << QStringLiteral("    ") + definicaoColuna(c, modelo.charsetPadrao);
        enviar(QStringLiteral("CREATE TABLE ") + nomeSql(t) + QStringLiteral(" (\r\n") + defs.join(QStringLiteral(",\r\n"))
               + QStringLiteral("\r\n)") + FimLinha);
        return;
    }
    const QMap<QString, ColunaEsquema>& existentes = atual.colunas[t];
    // The missing columns go in together: each statement that changes a
    // table gives it a new format, and the engine keeps at most 255 formats
    // of a table, so a layout that gained many columns since the database
    // was made could not be reached one column at a time.
    QStringList adicoes;
    qsizetype tamanhoAdicoes = 0;
    const auto enviarAdicoes = [&] {
        if (adicoes.isEmpty())
            return;
        enviar(QStringLiteral("ALTER TABLE ") + nomeSql(t) + QStringLiteral("\r\n") + adicoes.join(QStringLiteral(",\r\n"))
               + FimLinha);
        adicoes.clear();
        tamanhoAdicoes = 0;
    };
    QList<ColunaEsquema> calculadas;
    for (const ColunaEsquema& c : colunas) {
        if (existentes.contains(c.nome))
            continue;
        // A computed column reads the others: it comes once they are there.
        if (!c.calculado.isEmpty()) {
            calculadas << c;
            continue;
        }
        // Well under the engine's limit on a statement's length.
        const QString adicao = QStringLiteral("    ADD ") + definicaoColuna(c, modelo.charsetPadrao);
        if (tamanhoAdicoes + adicao.size() > 30000)
            enviarAdicoes();
        adicoes << adicao;
        tamanhoAdicoes += adicao.size() + 3;
    }
    enviarAdicoes();
    for (const ColunaEsquema& c : calculadas)
        enviar(QStringLiteral("ALTER TABLE ") + nomeSql(t) + QStringLiteral(" ADD ") + definicaoColuna(c, modelo.charsetPadrao)
               + FimLinha);
    // An expression index keeps the width its expression had when it was
    // made: after a column it reads is widened, writing a longer value fails
    // on the index. Those indexes are dropped before the widening and made
    // again after it (a run cut short in between leaves them missing, which
    // the layout completion makes).
    QList<IndiceEsquema> refazer;
    const auto soltarIndicesCalculados = [&](const QString& coluna) {
        const QRegularExpression palavra(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(coluna)),
                                         QRegularExpression::CaseInsensitiveOption);
        for (const IndiceEsquema& i : modelo.indices) {
            if (i.tabela != t || i.expressao.isEmpty() || !palavra.match(i.expressao).hasMatch() || !IndiceExiste(t, i.nome))
                continue;
            enviar(QStringLiteral("DROP INDEX ") + nomeSql(i.nome) + FimLinha);
            refazer << i;
        }
    };
    for (const ColunaEsquema& c : colunas) {
        if (!existentes.contains(c.nome))
            continue;
        const ColunaEsquema& e = existentes[c.nome];
        switch (comparar(c, e)) {
        case Largura::Igual:
        case Largura::Menor:
            break;
        case Largura::Maior:
            soltarIndicesCalculados(c.nome);
            enviar(QStringLiteral("ALTER TABLE ") + nomeSql(t) + QStringLiteral(" ALTER ") + nomeSql(c.nome)
                   + QStringLiteral(" TYPE ") + textoTipo(c, modelo.charsetPadrao) + FimLinha);
            break;
        case Largura::Incompativel: {
            const QString msg = QStringLiteral("A coluna %1.%2 é %3 no banco de dados e %4 nos arquivos de esquema: "
                                               "o tipo não pode ser ampliado.")
                                    .arg(t, c.nome, textoTipo(e, atual.charsetPadrao), textoTipo(c, modelo.charsetPadrao));
            log_->registrarLinha(QStringLiteral("Erro..:  ") + msg);
            throw ErroAtualizacao(etapa, msg);
        }
        }
        if (!c.padrao.isEmpty() && c.padrao != e.padrao && c.calculado.isEmpty())
            enviar(QStringLiteral("ALTER TABLE ") + nomeSql(t) + QStringLiteral(" ALTER ") + nomeSql(c.nome)
                   + QStringLiteral(" SET ") + c.padrao + FimLinha);
    }
    for (const IndiceEsquema& i : refazer)
        enviar(criarIndice(i) + FimLinha);
}

namespace {

// Tables whose rows nothing else names by their key: two rows of one that
// agree in every column but the key's sequence are one row typed twice.
const QStringList TabelasComCopiasJuntaveis = {QStringLiteral("IMPOSTOS_CLASSIFICACAO_FISCAL"),
                                               QStringLiteral("PRODUTO_UNIDADE_COMPRA")};

// Whether the rows of the database let a unique index of the files be made.
// A database made before the index may hold rows its key repeats, which
// earlier versions allowed: the true copies go (only the first of each is
// kept, in tables whose rows nothing else names), and what still repeats is
// listed in the log; the index then waits for a run after those rows are
// mended, and the rest of the upgrade goes on.
bool RepetidosPermitemIndice(OperacoesEsquema& a, const IndiceEsquema& i, const CatalogoEsquemaBanco& modelo)
{
    if (!i.unico || !i.expressao.isEmpty() || i.segmentos.isEmpty() || !a.TabelaExiste(i.tabela))
        return true;
    const QString tabela = nomeSql(i.tabela);
    // The engine lets keys repeat only when every column of them is empty;
    // an empty column beside a filled one counts as a value.
    QStringList algumPreenchido;
    for (const QString& c : i.segmentos)
        algumPreenchido << nomeSql(c) + QStringLiteral(" IS NOT NULL");
    const QString repetidos = QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %3 GROUP BY %1 HAVING COUNT(*) > 1")
                                  .arg(listaNomes(i.segmentos), tabela, algumPreenchido.join(QStringLiteral(" OR ")));
    const auto lerRepetidos = [&] {
        QStringList grupos;
        db::Transaction tr(a.banco(), db::readCommittedReadOnly());
        db::Query q(tr, repetidos);
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList chave;
            for (int c = 0; c < i.segmentos.size(); ++c)
                chave << i.segmentos[c] + QLatin1Char('=') + q.field(c).asString().trimmed();
            grupos << chave.join(QStringLiteral(", ")) + QStringLiteral(" em ") +
                          QString::number(q.field(i.segmentos.size()).asInt()) + QStringLiteral(" linhas");
        }
        tr.commit();
        return grupos;
    };
    QStringList grupos = lerRepetidos();
    if (grupos.isEmpty())
        return true;
    // The key's sequence: the primary key's one column the index leaves out.
    QStringList sequencia;
    for (const RestricaoEsquema& r : modelo.restricoes)
        if (r.tabela == i.tabela && r.tipo == QLatin1String("PRIMARY KEY"))
            for (const QString& c : r.segmentos)
                if (!i.segmentos.contains(c))
                    sequencia << c;
    if (TabelasComCopiasJuntaveis.contains(i.tabela) && sequencia.size() == 1) {
        QStringList iguais;
        for (const QString& c : modelo.colunas.value(i.tabela).keys())
            if (c != sequencia.first())
                iguais << QStringLiteral("B.%1 IS NOT DISTINCT FROM A.%1").arg(nomeSql(c));
        db::Transaction tr(a.banco(), db::readCommittedNoWait());
        db::Query del(tr, QStringLiteral("DELETE FROM %1 A WHERE EXISTS (SELECT 1 FROM %1 B WHERE %2 AND B.%3 < A.%3)")
                              .arg(tabela, iguais.join(QStringLiteral(" AND ")), nomeSql(sequencia.first())));
        const int juntadas = del.execute();
        tr.commit();
        if (juntadas > 0)
            a.RegistrarLinhaLog(QStringLiteral("%1: %2 linha(s) iguais a outra em tudo removida(s) antes do índice %3.")
                                    .arg(i.tabela)
                                    .arg(juntadas)
                                    .arg(i.nome));
        grupos = lerRepetidos();
        if (grupos.isEmpty())
            return true;
    }
    for (const QString& g : grupos)
        a.RegistrarLinhaLog(QStringLiteral("%1: %2 com valores diferentes.").arg(i.tabela, g));
    a.RegistrarLinhaLog(QStringLiteral("O índice %1 de %2 será criado numa próxima atualização, depois de corrigidas "
                                       "as linhas acima.")
                            .arg(i.nome, i.tabela));
    return false;
}

} // namespace

void AtualizacaoEsquema::completarLayout()
{
    const CatalogoEsquemaBanco& modelo = catalogoEsquema();
    passoAtual_.clear();
    const QString etapa = QStringLiteral("Layout do banco de dados");
    CatalogoEsquemaBanco atual;
    atual.ler(banco_);

    for (const QString& g : modelo.geradores)
        if (!atual.geradores.contains(g))
            enviar(QStringLiteral("CREATE SEQUENCE ") + nomeSql(g) + FimLinha);

    // Tables and columns, in the model's column order.
    for (auto t = modelo.colunas.cbegin(); t != modelo.colunas.cend(); ++t)
        completarTabela(t.key(), atual, etapa);

    // Keys first, references after. The tables and columns just made bring
    // no key, reference or index of their own: the catalogue read before
    // them still tells which are there.
    const CatalogoEsquemaBanco& depois = atual;
    for (const QString& tipo : {QStringLiteral("PRIMARY KEY"), QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN KEY")})
        for (const RestricaoEsquema& r : modelo.restricoes) {
            if (r.tipo != tipo || depois.restricoes.contains(r.nome) || r.nome.startsWith(QLatin1String("INTEG_")))
                continue;
            bool temChave = false;
            if (tipo == QLatin1String("PRIMARY KEY"))
                for (const RestricaoEsquema& x : depois.restricoes)
                    temChave = temChave || (x.tabela == r.tabela && x.tipo == tipo);
            if (temChave)
                continue;
            if (tipo != QLatin1String("FOREIGN KEY")) {
                IndiceEsquema chave;
                chave.nome = r.nome;
                chave.tabela = r.tabela;
                chave.unico = true;
                chave.segmentos = r.segmentos;
                if (!RepetidosPermitemIndice(*this, chave, modelo))
                    continue;
            }
            QString texto = QStringLiteral("ALTER TABLE ") + nomeSql(r.tabela) + QStringLiteral(" ADD CONSTRAINT ") + nomeSql(r.nome)
                            + QLatin1Char(' ') + tipo + QStringLiteral(" (") + listaNomes(r.segmentos) + QLatin1Char(')');
            if (tipo == QLatin1String("FOREIGN KEY")) {
                texto += QStringLiteral(" REFERENCES ") + nomeSql(r.tabelaReferida) + QStringLiteral(" (")
                         + listaNomes(r.segmentosReferidos) + QLatin1Char(')');
                if (!r.aoAlterar.isEmpty() && r.aoAlterar != QLatin1String("RESTRICT"))
                    texto += QStringLiteral(" ON UPDATE ") + r.aoAlterar;
                if (!r.aoExcluir.isEmpty() && r.aoExcluir != QLatin1String("RESTRICT"))
                    texto += QStringLiteral(" ON DELETE ") + r.aoExcluir;
            }
            enviar(texto + FimLinha);
        }

    // Indexes: the missing ones made, a changed definition made again.
    for (const IndiceEsquema& i : modelo.indices) {
        if (i.restricao)
            continue;
        const auto existente = depois.indices.constFind(i.nome);
        if (existente != depois.indices.cend()) {
            if (mesmoIndice(i, *existente))
                continue;
            if (!RepetidosPermitemIndice(*this, i, modelo))
                continue;
            enviar(QStringLiteral("DROP INDEX ") + nomeSql(i.nome) + FimLinha);
        } else if (!RepetidosPermitemIndice(*this, i, modelo)) {
            continue;
        }
        enviar(criarIndice(i) + FimLinha);
    }

    // Triggers, procedures, functions and views, in the files' order, where
    // the database's differs from the model's.
    for (const ComandoPsql& c : comandosPsql(scriptsEsquema)) {
        if (!modelo.psql.contains(c.chave) || atual.psql.value(c.chave) == modelo.psql.value(c.chave))
            continue;
        enviar(c.texto + FimLinha);
    }
}

// ---- the run ----

void AtualizacaoEsquema::prepararTabela()
{
    if (!TabelaExiste(QStringLiteral("ATUALIZACAO_ESQUEMA"))) {
        try {
            CompletarTabela(QStringLiteral("ATUALIZACAO_ESQUEMA"));
        } catch (const ErroAtualizacao&) {
            // Another station made it at the same moment.
            if (!TabelaExiste(QStringLiteral("ATUALIZACAO_ESQUEMA")))
                throw;
        }
        const CatalogoEsquemaBanco& modelo = catalogoEsquema();
        for (const RestricaoEsquema& r : modelo.restricoes)
            if (r.tabela == QLatin1String("ATUALIZACAO_ESQUEMA") && r.tipo == QLatin1String("PRIMARY KEY"))
                try {
                    enviar(QStringLiteral("ALTER TABLE ATUALIZACAO_ESQUEMA ADD CONSTRAINT ") + nomeSql(r.nome)
                           + QStringLiteral(" PRIMARY KEY (") + listaNomes(r.segmentos) + QLatin1Char(')') + FimLinha);
                } catch (const ErroAtualizacao&) {
                }
    }
    db::Transaction tr(banco_, parametrosTransacao());
    db::Query q(tr, QStringLiteral("INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, SITUACAO) SELECT :PASSO, :SITUACAO FROM RDB$DATABASE "
                                   "WHERE NOT EXISTS (SELECT 1 FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO)"));
    q.setString("PASSO", PassoExecucao);
    q.setString("SITUACAO", SituacaoPendente);
    try {
        q.execute();
        tr.commit();
    } catch (const db::Error& e) {
        if (!e.isUniqueViolation() && !e.isLockConflict())
            throw;
    }
}

// Materials kept in a table of their own come from before they were rows of
// the product register. Nothing here copies them into it, and the layout
// that follows names materials by the product's code: upgraded, such a
// database would have its purchases and stock point at other items, and the
// table dropped afterwards would lose the materials. Refused before anything
// is written.
void AtualizacaoEsquema::recusarMateriasPrimasSeparadas()
{
    if (!TabelaExiste(QStringLiteral("MATERIA_PRIMA")))
        return;
    db::Transaction tr(banco_, db::readCommittedReadOnly());
    db::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM MATERIA_PRIMA"));
    q.open();
    const int materiais = q.field(0).asInt();
    tr.commit();
    if (materiais > 0)
        throw AtualizacaoRecusada(
            QStringLiteral("Este Banco de Dados possui %1 Material(is) na Tabela \"MATERIA_PRIMA\", que esta versão do "
                           "Sistema não copia para o Cadastro de Produtos. A Atualização não foi feita e nada foi "
                           "alterado; não exclua a Tabela \"MATERIA_PRIMA\". Entre em contato com o Suporte Técnico.")
                .arg(materiais));
}

void AtualizacaoEsquema::travar()
{
    auto recusarOcupado = [this] {
        db::Transaction tr(banco_, db::readCommittedReadOnly());
        db::Query q(tr, QStringLiteral("SELECT ESTACAO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO"));
        q.setString("PASSO", PassoExecucao);
        q.open();
        const QString estacao = q.eof() ? QString() : q.field("ESTACAO").asString().trimmed();
        throw AtualizacaoRecusada(QStringLiteral("A atualização do banco de dados está sendo executada na estação %1. Aguarde...")
                                      .arg(estacao));
    };
    prepararTabela();
    try {
        // Who runs it, visible to the others while the row stays locked.
        db::Transaction tr(banco_, parametrosTransacao());
        db::Query q(tr, QStringLiteral("UPDATE ATUALIZACAO_ESQUEMA SET ESTACAO = :ESTACAO, USUARIO = :USUARIO, "
                                       "VERSAO_PROGRAMA = :VERSAO, INICIO = :INICIO, FIM = NULL WHERE PASSO = :PASSO"));
        q.setString("ESTACAO", estacao_.left(60));
        q.setInt("USUARIO", usuario_);
        q.setString("VERSAO", VersaoProgramaEsquema());
        q.setDateTime("INICIO", QDateTime::currentDateTime());
        q.setString("PASSO", PassoExecucao);
        q.execute();
        tr.commit();
        trava_ = std::make_unique<db::Transaction>(banco_, parametrosTransacao());
        db::Query t(*trava_, QStringLiteral("SELECT PASSO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO WITH LOCK"));
        t.setString("PASSO", PassoExecucao);
        t.open();
    } catch (const db::Error& e) {
        trava_.reset();
        if (e.isLockConflict())
            recusarOcupado();
        throw;
    }

    // Nobody else may be working on the database meanwhile.
    db::Transaction tr(banco_, db::readCommittedReadOnly());
    db::Query eu(tr, QStringLiteral("SELECT MON$REMOTE_ADDRESS ENDERECO, MON$REMOTE_PID PID FROM MON$ATTACHMENTS "
                                    "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    eu.open();
    // The address of a server attachment carries its port; the station is its host.
    auto host = [](const QString& endereco) { return endereco.section(QLatin1Char('/'), 0, 0); };
    const QString meuEndereco = host(eu.field("ENDERECO").asString().trimmed());
    const qint64 meuPid = eu.field("PID").isNull() ? QCoreApplication::applicationPid() : eu.field("PID").asInt64();
    db::Query q(tr, QStringLiteral("SELECT MON$REMOTE_ADDRESS ENDERECO, MON$REMOTE_PROCESS PROGRAMA, MON$REMOTE_PID PID, "
                                   "MON$USER USUARIO FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                   "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
    q.open();
    QStringList outras;
    for (; !q.eof(); q.next()) {
        const QString endereco = q.field("ENDERECO").asString().trimmed();
        const qint64 pid = q.field("PID").isNull() ? QCoreApplication::applicationPid() : q.field("PID").asInt64();
        if (ignorarOutrasConexoesDoProcesso && pid == meuPid && host(endereco) == meuEndereco)
            continue;
        outras << QStringLiteral("%1 (%2)").arg(endereco.isEmpty() ? QStringLiteral("local") : endereco,
                                                q.field("PROGRAMA").asString().trimmed().isEmpty() ? q.field("USUARIO").asString().trimmed()
                                                                                      : q.field("PROGRAMA").asString().trimmed());
    }
    tr.commit();
    if (!outras.isEmpty()) {
        liberar();
        throw AtualizacaoRecusada(QStringLiteral("Feche o sistema nas outras estações antes de atualizar o banco de dados. "
                                                 "Conexões abertas:\n")
                                  + outras.join(QLatin1Char('\n')));
    }
}

void AtualizacaoEsquema::liberar()
{
    if (trava_) {
        try {
            trava_->rollback();
        } catch (const db::Error&) {
        }
        trava_.reset();
    }
}

void AtualizacaoEsquema::executarPasso(const PassoAtualizacao& passo)
{
    passoAtual_ = passo.id;
    {
        db::Transaction tr(banco_, parametrosTransacao());
        db::Query q(tr, QStringLiteral("SELECT 1 FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO"));
        q.setString("PASSO", passo.id);
        q.open();
        passoRegistrado_ = !q.eof();
    }
    marcas_.clear();
    marcasAGravar_.clear();
    {
        db::Transaction tr(banco_, parametrosTransacao());
        db::Query q(tr, QStringLiteral("SELECT PENDENCIA FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO"));
        q.setString("PASSO", passo.id);
        q.open();
        if (!q.eof() && !q.field("PENDENCIA").isNull())
            for (const QString& l : q.field("PENDENCIA").asString().split(QLatin1Char('\n')))
                if (l.startsWith(QLatin1Char('+')))
                    marcas_.insert(l.mid(1).trimmed());
    }
    if (passo.estrutura)
        passo.estrutura(*this);
    if (aposEstrutura)
        aposEstrutura(passo.id);
    // The data work and the step's end commit together: it runs once.
    try {
        db::Transaction tr(banco_, parametrosTransacao());
        tr.start();
        if (passo.dados)
            passo.dados(tr);
        gravarLinhaPasso(tr, {passo.id, passo.descricao, estacao_, usuario_, SituacaoConcluido, true, {}});
        tr.commit();
        ++comandos_;
        log_->registrarSucesso(QStringLiteral("Passo ") + passo.id + QStringLiteral(": ") + passo.descricao + FimLinha);
    } catch (const db::Error& e) {
        log_->registrarFalha(QStringLiteral("Passo ") + passo.id + QStringLiteral(": ") + passo.descricao + FimLinha,
                             QString::fromUtf8(e.what()));
        try {
            db::Transaction tr(banco_, parametrosTransacao());
            // The step's marks stay ahead of the error.
            db::Query p(tr, QStringLiteral("UPDATE ATUALIZACAO_ESQUEMA SET PENDENCIA = COALESCE(PENDENCIA, '') || :PENDENCIA "
                                           "WHERE PASSO = :PASSO"));
            p.setString("PENDENCIA", QString::fromUtf8(e.what()) + QLatin1Char('\n'));
            p.setString("PASSO", passo.id);
            p.execute();
            tr.commit();
        } catch (const db::Error&) {
        }
        throw ErroAtualizacao(passo.id, QString::fromUtf8(e.what()));
    }
    passoAtual_.clear();
}

void AtualizacaoEsquema::finalizar()
{
    db::Transaction tr(banco_, parametrosTransacao());
    CorrecoesCadaExecucao(tr);
    db::Query versao(tr, QStringLiteral("UPDATE PARSIS SET VERSAO = :VERSAO"));
    versao.setString("VERSAO", VersaoEsquemaExecucao(log_->momento()));
    versao.execute();
    tr.commit();
    // The lock's own transaction records the layout reached and lets go.
    db::Query q(*trava_, QStringLiteral("UPDATE ATUALIZACAO_ESQUEMA SET DESCRICAO = :IMPRESSAO, FIM = :FIM, "
                                        "SITUACAO = :SITUACAO WHERE PASSO = :PASSO"));
    q.setString("IMPRESSAO", impressaoDigital(scriptsEsquema));
    q.setDateTime("FIM", QDateTime::currentDateTime());
    q.setString("SITUACAO", SituacaoConcluido);
    q.setString("PASSO", PassoExecucao);
    q.execute();
    trava_->commit();
    trava_.reset();
}

int AtualizacaoEsquema::Executar(const std::function<void(const QString&)>& progresso)
{
    comandos_ = 0;
    if (progresso)
        progresso(QStringLiteral("Verificando o banco de dados..."));
    recusarMateriasPrimasSeparadas();
    travar();
    try {
        QSet<QString> feitos;
        {
            db::Transaction tr(banco_, parametrosTransacao());
            db::Query q(tr, QStringLiteral("SELECT PASSO FROM ATUALIZACAO_ESQUEMA WHERE SITUACAO = :SITUACAO"));
            q.setString("SITUACAO", SituacaoConcluido);
            q.open();
            for (; !q.eof(); q.next())
                feitos.insert(q.field("PASSO").asString().trimmed());
        }
        for (const PassoAtualizacao& p : passos) {
            if (feitos.contains(p.id))
                continue;
            if (progresso)
                progresso(p.descricao);
            executarPasso(p);
        }
        if (progresso)
            progresso(QStringLiteral("Completando o layout do banco de dados..."));
        completarLayout();
        finalizar();
    } catch (...) {
        passoAtual_.clear();
        liberar();
        throw;
    }
    return comandos_;
}

// ---- reference-data scripts ---------------------------------------------------------------

const std::vector<ScriptReferencia>& ScriptsReferencia()
{
    static const std::vector<ScriptReferencia> lista = {
        {QStringLiteral("ALIQUOTA_ESTADO_INSERT.sql"), QStringLiteral("ALIQUOTA_ESTADO")},
        {QStringLiteral("ALIQUOTA_ESTADO_UPDATE.sql"), QStringLiteral("ALIQUOTA_ESTADO")},
        {QStringLiteral("CENQ_INSERT.sql"), QStringLiteral("CENQ")},
        {QStringLiteral("CLASSIFICACAO_FISCAL.sql"), QStringLiteral("CLASSIFICACAO_FISCAL")},
        {QStringLiteral("CEST.sql"), QStringLiteral("CEST")},
        {QStringLiteral("IT_CEST.sql"), QStringLiteral("IT_CEST")},
        {QStringLiteral("CLASSIFICACAO_FISCAL_UPDATE_UNIDADE_TRIBUTAVEL.sql"), QStringLiteral("CLASSIFICACAO_FISCAL")},
        {QStringLiteral("CLASSIFICACAO_FISCAL_UPDATE_UNIDADE_EXPORTACAO.sql"), QStringLiteral("CLASSIFICACAO_FISCAL")},
        {QStringLiteral("BENEFICIO_FISCAL.sql"), QStringLiteral("BENEFICIO_FISCAL")},
    };
    return lista;
}

namespace {

// An INSERT INTO or UPDATE of that table alone, nothing after it.
bool comandoPermitido(const QString& comando, const QString& tabela)
{
    static const QRegularExpression re(QStringLiteral("^(INSERT\\s+INTO|UPDATE)\\s+\"?([A-Za-z0-9_$]+)\"?[\\s(]"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(comando + QLatin1Char(' '));
    if (!m.hasMatch() || m.captured(2).toUpper() != tabela)
        return false;
    // A sub-select may read, but never another write or statement.
    static const QRegularExpression outro(QStringLiteral("\\b(DELETE|DROP|ALTER|CREATE|RECREATE|GRANT|REVOKE|EXECUTE|MERGE|"
                                                         "INSERT|UPDATE|SET\\s+GENERATOR)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The statement's own keyword is at the start: look after it.
    QString resto = comando.mid(m.capturedEnd(2));
    // Quoted values may hold any word.
    resto.remove(QRegularExpression(QStringLiteral("'([^']|'')*'")));
    if (m.captured(1).toUpper() == QLatin1String("UPDATE"))
        resto.remove(QRegularExpression(QStringLiteral("^\\s*\\w*\\s*SET\\b"), QRegularExpression::CaseInsensitiveOption));
    return !outro.match(resto).hasMatch();
}

} // namespace

ResultadoScripts ImportarScriptsSQL(const db::Database& banco, const QString& pastaServidor, const QString& estacao,
                                    int usuario)
{
    ResultadoScripts r;
    const QDir pasta(QDir(pastaServidor).filePath(QStringLiteral("Upgrade/SQL")));
    // Any station writes the share: only what the release's key signed runs
    // on the database, each script bound to its release's version by the
    // folder's signed manifest.
    std::optional<os::ReleaseManifest> manifesto;
    QString motivoManifesto;
    for (const ScriptReferencia& s : ScriptsReferencia()) {
        QFile f(pasta.filePath(s.arquivo));
        if (!f.exists())
            continue;
        if (!manifesto && motivoManifesto.isEmpty()) {
            os::ReleaseManifest m;
            if (LerManifestoPublicado(pasta.path(), &m, &motivoManifesto))
                manifesto = m;
        }
        const auto recusar = [&](const QString& motivo) { r.recusados << s.arquivo + QStringLiteral(": ") + motivo; };
        if (!manifesto) {
            recusar(motivoManifesto);
            continue;
        }
        const os::OutsideFile lido = os::readOutsideFile(f.fileName());
        if (!lido.ok) {
            recusar(lido.error);
            continue;
        }
        const QByteArray& bytes = lido.data;
        const os::ManifestEntry* publicado = manifesto->find(s.arquivo);
        if (!publicado) {
            recusar(QStringLiteral("não consta do manifesto da versão"));
            continue;
        }
        const QString hash = hashHex(bytes);
        if (hash.toLatin1() != publicado->sha256) {
            recusar(QStringLiteral("o conteúdo não confere com o manifesto da versão (SHA-256)"));
            continue;
        }
        const QString passo = QStringLiteral("SQL:") + s.arquivo;
        db::Transaction tr(banco, parametrosTransacao());
        // What a script ran last: "<version>;<hash>", or the hash alone
        // (recorded before the scripts had a version: any release's manifest
        // is newer).
        const auto executado = [&tr](const QString& arquivo) -> std::pair<QString, QString> {
            db::Query q(tr, QStringLiteral("SELECT PENDENCIA FROM ATUALIZACAO_ESQUEMA WHERE PASSO = :PASSO AND SITUACAO = :SITUACAO"));
            q.setString("PASSO", QStringLiteral("SQL:") + arquivo);
            q.setString("SITUACAO", SituacaoConcluido);
            q.open();
            if (q.eof())
                return {};
            const QStringList partes = q.field("PENDENCIA").asString().trimmed().split(QLatin1Char(';'));
            return {partes.size() == 2 ? partes.first() : QString(), partes.last()};
        };
        const auto [versaoExecutada, hashExecutado] = executado(s.arquivo);
        const int ordem = versaoExecutada.isEmpty() ? 1 : os::compareVersions(publicado->version, versaoExecutada);
        const QString registro = publicado->version + QLatin1Char(';') + hash;
        if (hash == hashExecutado) {
            // Already ran; a newer release that brings it again raises the
            // version an older one is told from.
            if (ordem > 0) {
                gravarLinhaPasso(tr, {passo, s.arquivo, estacao, usuario, SituacaoConcluido, true, registro});
                tr.commit();
            }
            r.repetidos << s.arquivo;
            continue;
        }
        // The table's rows are as new as the newest release any of its
        // scripts ran at: a script this database never ran is no older.
        QString versaoTabela, scriptTabela;
        for (const ScriptReferencia& outro : ScriptsReferencia()) {
            if (outro.tabela != s.tabela || outro.arquivo == s.arquivo)
                continue;
            const QString versao = executado(outro.arquivo).first;
            if (!versao.isEmpty() && (versaoTabela.isEmpty() || os::compareVersions(versao, versaoTabela) > 0)) {
                versaoTabela = versao;
                scriptTabela = outro.arquivo;
            }
        }
        if (!versaoTabela.isEmpty() && os::compareVersions(publicado->version, versaoTabela) < 0) {
            recusar(QStringLiteral("a versão %1 do script é anterior à versão %2 do script %3 da mesma tabela já "
                                   "executada neste banco de dados")
                        .arg(publicado->version, versaoTabela, scriptTabela));
            continue;
        }
        // An earlier release's tables never come back over the newer ones.
        if (ordem < 0) {
            recusar(QStringLiteral("a versão %1 do script é anterior à versão %2 já executada neste banco de dados")
                        .arg(publicado->version, versaoExecutada));
            continue;
        }
        if (ordem == 0) {
            recusar(QStringLiteral("a versão %1 do script já foi executada neste banco de dados com outro conteúdo")
                        .arg(publicado->version));
            continue;
        }
        // The files come in the 8-bit character set of the older stations, or in UTF-8.
        const QString texto = os::fromCp1252OrUtf8(bytes);
        const QStringList comandos = db::splitScript(texto);
        QString recusa;
        for (const QString& c : comandos)
            if (!comandoPermitido(c, s.tabela)) {
                recusa = c.simplified().left(80);
                break;
            }
        if (!recusa.isEmpty()) {
            recusar(QStringLiteral("comando fora da tabela ") + s.tabela + QStringLiteral(": ") + recusa);
            continue;
        }
        try {
            for (const QString& c : comandos) {
                db::Query q(tr);
                q.setParamCheck(false);
                q.setSql(c);
                q.execute();
            }
            gravarLinhaPasso(tr, {passo, s.arquivo, estacao, usuario, SituacaoConcluido, true, registro});
            tr.commit();
            r.carregados << s.arquivo;
        } catch (const db::Error& e) {
            recusar(QString::fromUtf8(e.what()));
        }
    }
    return r;
}

QString ComandoObjetoEsquema(const QString& chave)
{
    // The program's files do not change while it runs.
    static const QHash<QString, QString> comandos = [] {
        QHash<QString, QString> h;
        for (const ComandoPsql& c : comandosPsql(scriptsPrograma()))
            if (!h.contains(c.chave))
                h.insert(c.chave, c.texto);
        return h;
    }();
    return comandos.value(chave);
}
