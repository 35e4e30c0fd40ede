/*
 * Copies the registers of one company over those of another, table by table, or merges the
 * products instead of replacing them. The two variants list the entries; TabelaDaEntrada takes the
 * table name out of an entry and TabelaForaDaExportacao tells which tables stay out. CopiarTabela
 * asks DocumentosQueUsam whether documents still name the destination's rows, then deletes and
 * copies in one transaction; ExportarProdutosEspecifico inserts and then updates. Both hand
 * database failures back in a PassoExportacao. The list of tax ids is shared state that
 * CarregarCnpjsExportacaoProdutos has to fill before UsaExportacaoProdutosEspecifica can find a
 * match.
 */
#include "maintenance/exportacao_empresas.h"

#include "maintenance/catalogo_copias.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "treasury/uso_cadastros.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/ini_file.h"

#include <QHash>

namespace {

// The captions have accents, so they are read as UTF-8; Latin-1 would turn each accented letter
// into two characters.
QStringList listaEntradas(std::initializer_list<const char*> lista)
{
    QStringList r;
    for (const char* e : lista)
        r << QString::fromUtf8(e);
    return r;
}

// Turns pairs of table and column into ReferenciaUso entries. Latin-1 is enough here because these
// names are plain ASCII.
QList<ReferenciaUso> referenciasDocumentos(std::initializer_list<std::pair<const char*, const char*>> lista)
{
    QList<ReferenciaUso> r;
    for (const auto& [tabela, coluna] : lista)
        r.append({QString::fromLatin1(tabela), QString::fromLatin1(coluna), true, {}});
    return r;
}

// Where the documents name the rows of each register. Registers without a
// list name no document.
const QHash<QString, QList<ReferenciaUso>>& usos()
{
    // The key is the table name exactly as the entries spell it in parentheses. The referring
    // column can have another name than the register: ENTRADA keeps the operation in NATUREZA, and
    // RECEBER keeps the representative in VENDEDOR. A register missing here is copied without a
    // check for documents, so a new document table has to be added to the list of each register it
    // names.
    static const QHash<QString, QList<ReferenciaUso>> u{
        {QStringLiteral("PLANO_CONTAS"), ReferenciasPlanoContas()},
        {QStringLiteral("CENTRO_CUSTO"), ReferenciasCentroCusto()},
        {QStringLiteral("INSTRUCAO_COBRANCA"), ReferenciasInstrucaoCobranca()},
        {QStringLiteral("SITUACAO_TITULO"), ReferenciasSituacaoTitulo()},
        {QStringLiteral("NATUREZA_OPERACAO"),
         referenciasDocumentos({{"NOTA", "NATUREZA_OPERACAO"}, {"IT_NOTA", "NATUREZA_OPERACAO"}, {"ENTRADA", "NATUREZA"},
                      {"IT_ENTRADA", "NATUREZA_OPERACAO"}, {"PEDIDO_VENDA", "NATUREZA_OPERACAO"},
                      {"IT_PEDIDO_VENDA", "NATUREZA_OPERACAO"}, {"PEDIDO_COMPRA", "NATUREZA_OPERACAO"},
                      {"ORCAMENTO", "NATUREZA_OPERACAO"}, {"IT_ORCAMENTO", "NATUREZA_OPERACAO"},
                      {"SOLICITACAO_DEVOLUCAO", "NATUREZA_OPERACAO"}})},
        {QStringLiteral("CLIENTE"),
         referenciasDocumentos({{"RECEBER", "CLIENTE"}, {"NOTA", "CLIENTE"}, {"PEDIDO_VENDA", "CLIENTE"},
                      {"CONTROLE_INTERNO", "CLIENTE"}, {"ORCAMENTO", "CLIENTE"}, {"RECEITA", "CLIENTE"},
                      {"CHEQUE_RECEBIDO", "CLIENTE"}})},
        {QStringLiteral("FORNECEDOR"),
         referenciasDocumentos({{"PAGAR", "FORNECEDOR"}, {"ENTRADA", "FORNECEDOR"}, {"PEDIDO_COMPRA", "FORNECEDOR"},
                      {"DESPESA", "FORNECEDOR"}})},
        {QStringLiteral("TRANSPORTADORA"),
         referenciasDocumentos({{"PEDIDO_VENDA", "TRANSPORTADORA"}, {"PEDIDO_COMPRA", "TRANSPORTADORA"},
                      {"NOTA", "TRANSPORTADORA"}, {"ENTRADA", "TRANSPORTADORA"}})},
        {QStringLiteral("REPRESENTANTE_VENDA"),
         referenciasDocumentos({{"RECEBER", "VENDEDOR"}, {"NOTA", "VENDEDOR"}, {"PEDIDO_VENDA", "VENDEDOR"},
                      {"ORCAMENTO", "VENDEDOR"}})},
        {QStringLiteral("PRODUTO"),
         referenciasDocumentos({{"IT_NOTA", "PRODUTO"}, {"IT_PEDIDO_VENDA", "PRODUTO"}, {"IT_CONTROLE_INTERNO", "PRODUTO"},
                      {"IT_ENTRADA", "PRODUTO"}, {"IT_PEDIDO_COMPRA", "PRODUTO"}, {"MOVIMENTACAO_ESTOQUE", "PRODUTO"},
                      {"IT_ORCAMENTO", "PRODUTO"}})},
    };
    return u;
}

// The merge columns, refreshed from the origin's product of the same code.
const char* const colunasProdutoEspecifico[] = {
    "DESCRICAO", "UNIDADE", "GRUPO", "SUBGRUPO", "REFERENCIA", "PESO_BRUTO", "PESO_LIQUIDO", "INTERVALO",
    "PRECO_VENDA", "LUCRO", "VOLUME", "IPI", "REDUCAO_ICMS", "CLASSIFICACAO_FISCAL", "TRIBUTO", "INATIVO",
    "CONTROLA_LOTE", "REDUCAO_ALIQUOTA_07", "REDUCAO_ALIQUOTA_12", "REDUCAO_ALIQUOTA_17", "LEGISLACAO",
    "PRECO_MINIMO", "PRECO_MAXIMO", "CUBAGEM", "DATA_ALTERACAO_COMPOSICAO", "GERA_PROGRAMACAO_LOTE",
    "DATA_ALTERACAO_PRECO_VENDA", "GRADE_PRODUTO", "PERCENTUAL_COMISSAO", "NAO_IMPRIMIR_ETIQUETA",
    "CONTROLA_ESTOQUE", "PLANO_CONTAS", "CODIGO_NCM", "NATUREZA_OPERACAO", "DETALHAMENTO", "ISS", "TRIBUTO_PIS",
    "TRIBUTO_COFINS", "PESO_METRO_CUBICO", "CLASSIFICACAO_PRODUTO", "TIPO_PRODUTO", "TIPO_MATERIA_PRIMA",
    "TIPO_MATERIAL", "FORMA_DISTRIBUICAO", "NATUREZA_OPERACAO_ENTRADA", "ESPESSURA_TECNICA", "TIPO_ITEM_PRODUTO",
    "GENERO_ITEM_PRODUTO", "LISTA_SERVICO", "ACERTO_CADASTRO_SPED_FISCAL", "TRIBUTO_IPI", "ESTRUTURA"};

// A db::Error carries its text as a QString in message(); for other exceptions what() is read as
// UTF-8.
QString motivoExportacao(const std::exception& e)
{
    if (const auto* erro = dynamic_cast<const db::Error*>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

// Keeps the transaction options in one place for the check, the copy and the merge. Each caller
// gets a transaction of its own.
db::Transaction transacaoExportacao(const db::Database& banco)
{
    return db::Transaction(banco, db::readCommittedNoWait());
}

} // namespace

const VarianteExportacao& VarianteExportacaoMenu()
{
    // The values follow the member order of VarianteExportacao. Each entry needs its table name in
    // its first pair of parentheses, since TabelaDaEntrada reads it from there; a caption with an
    // earlier parenthesis would give the wrong name.
    static const VarianteExportacao v{
        false, QStringLiteral("frmmov_exportacao_dados_entre_empresas"),
        QStringLiteral("Exportação dos Dados Entre Empresas..."),
        listaEntradas({"Cadastro dos Departamentos (DEPARTAMENTO)",
                  "Cadastro dos Usuários do Sistema (USUARIO_SISTEMA)",
                  "Cadastro dos Tipos de Frete (TIPO_FRETE)",
                  "Cadastro das Observações dos Lançamentos Fiscais (OBSERVACAO_LANCAMENTO_FISCAL)",
                  "Cadastro das Regiões (REGIAO)",
                  "Cadastro dos Ramos de Atividade (RAMO_ATIVIDADE)",
                  "Cadastro das Instruções de Cobrança (INSTRUCAO_COBRANCA)",
                  "Cadastro das Legislações (LEGISLACAO)",
                  "Cadastro das Aliquotas do Estado (ALIQUOTA_ESTADO)",
                  "Cadastro dos Planos de Contas (PLANO_CONTAS)",
                  "Cadastro dos Centros de Custo (CENTRO_CUSTO)",
                  "Cadastro dos Representantes de Venda (REPRESENTANTE_VENDA)",
                  "Cadastro das Transportadoras (TRANSPORTADORA)",
                  "Cadastro das Unidades de Medida (UNIDADE_MEDIDA)",
                  "Cadastro dos Grupos dos Produtos (GRUPO_PRODUTO)",
                  "Cadastro dos SubGrupos dos Produtos (SUBGRUPO_PRODUTO)",
                  "Cadastro dos Tributos de ICMS (TRIBUTO)",
                  "Cadastro dos Tributos de IPI (TRIBUTO_IPI)",
                  "Cadastro dos Tributos de PIS (TRIBUTO_PIS)",
                  "Cadastro dos Tributos de COFINS (TRIBUTO_COFINS)",
                  "Cadastro dos Tributos de CSOSN (TRIBUTO_SIMPLES_NACIONAL)",
                  "Cadastro das Estruturas das Matérias-Prima (ESTRUTURA_MATERIA_PRIMA)",
                  "Cadastro das Composições do Produto (PRODUTO_COMPOSICAO)",
                  "Cadastro dos SubConjuntos das Composições dos Produtos (PRODUTO_SUBCONJUNTO_COMPOSICAO)",
                  "Cadastro dos Serviços Terceirizados dos Produtos (PRODUTO_SERVICO_TERCERIALIZADO)",
                  "Cadastro das Embalagens dos Produtos (PRODUTO_EMBALAGEM)",
                  "Cadastro dos Produtos por Centro de Custo (PRODUTO_TEMPO_CENTRO_CUSTO)",
                  "Cadastro dos Clientes (CLIENTE)",
                  "Cadastro das Situações dos Títulos (SITUACAO_TITULO)",
                  "Cadastro dos Tipos de Fornecedores (TIPO_FORNECEDOR)",
                  "Cadastro dos Fornecedores (FORNECEDOR)",
                  "Cadastro dos Produtos (PRODUTO)"})};
    return v;
}

// With suporte true, TabelaForaDaExportacao holds no table back, so the entries for
// USUARIO_SISTEMA and PRIVILEGIO count here.
const VarianteExportacao& VarianteExportacaoSuporte()
{
    static const VarianteExportacao v{
        true, QStringLiteral("frmmov_exportacao_dados_entre_empresas_suporte"),
        QStringLiteral("Exportação dos Dados Entre Empresas (Suporte Técnico)..."),
        listaEntradas({"Cadastro de Natureza da Operação (NATUREZA_OPERACAO)", "Cadastro de Plano de Contas (PLANO_CONTAS)",
                  "Cadastro de Centro de Custo (CENTRO_CUSTO)",
                  "Cadastro de Instrução de Cobrança (INSTRUCAO_COBRANCA)", "Cadastro de Cliente (CLIENTE)",
                  "Cadastro de Representante (REPRESENTANTE_VENDA)", "Cadastro de Produto (PRODUTO)",
                  "Cadastro de Usuários (USUARIO_SISTEMA)", "Privilégios de Acesso (PRIVILEGIO)"})};
    return v;
}

// In "Cadastro dos Clientes (CLIENTE)" the parentheses are at positions 22 and 30, so 30 - 22 - 1
// = 7 characters are taken from position 23, giving CLIENTE. An entry without a usable pair gives
// an empty name, which callers have to expect.
QString TabelaDaEntrada(const QString& entrada)
{
    const qsizetype abre = entrada.indexOf(QLatin1Char('('));
    const qsizetype fecha = entrada.indexOf(QLatin1Char(')'));
    // One comparison covers both a missing ")" (position -1) and one that comes before the "(".
    if (abre < 0 || fecha <= abre)
        return {};
    return entrada.mid(abre + 1, fecha - abre - 1).trimmed();
}

// Compares the bare table name, as TabelaDaEntrada returns it, and is case-sensitive.
bool TabelaForaDaExportacao(const VarianteExportacao& variante, const QString& tabela)
{
    return !variante.suporte
           && (tabela == QLatin1String("USUARIO_SISTEMA") || tabela == QLatin1String("PRIVILEGIO"));
}

// The checks run from the administrator's right to the screen's right to the proof of the user,
// and the first that fails gives the message. CopiarTabela and ExportarProdutosEspecifico do not
// ask this themselves, so it has to be asked before them.
QString RecusaExportacaoEmpresas(db::Transaction& tr, const VarianteExportacao& variante, int origem, int destino)
{
    // Asked for the destination alone, the company whose rows are deleted or overwritten; the
    // origin's registers are just read.
    if (!AdministradorNaEmpresa(tr, destino))
        return QStringLiteral("Somente o administrador do sistema pode exportar dados entre empresas.");
    // The message names the company that lacks the right, since the person may have it in the
    // other one.
    for (const int empresa : {origem, destino})
        if (!PrivilegioTelaEmpresa(tr, empresa, variante.objeto))
            return QStringLiteral("Usuário sem Permissão de Acesso à tela \"%1\" na empresa %2. Consulte o "
                                  "Administrador do Sistema.")
                .arg(variante.titulo)
                .arg(empresa);
    // Both companies' histories get a row, each written as the person's own
    // user there: proven by that user's password.
    for (const int empresa : {destino, origem})
        if (!UsuarioDaPessoaNaEmpresa(tr, empresa, UsoEmpresa::Gravacao))
            return MensagemPessoaNaoComprovada(empresa);
    // The empty text means that nothing stands in the way.
    return {};
}

void CarregarCnpjsExportacaoProdutos(const QString& arquivoIni)
{
    // Cleared before the file is read, so a second call replaces the list instead of adding to it,
    // and a file that cannot be loaded leaves it empty.
    CnpjsExportacaoProdutosEspecifica.clear();
    os::IniFile ini(arquivoIni);
    if (!ini.load())
        return;
    // SkipEmptyParts drops what lies between two adjacent commas, and the trimmed test drops parts
    // made of blanks: "A, B, ,C," gives A, B and C.
    for (const QString& cnpj : ini.value(QStringLiteral("Kelmaris"), QStringLiteral("Cnpj_exportacao_produtos"))
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!cnpj.trimmed().isEmpty())
            CnpjsExportacaoProdutosEspecifica << cnpj.trimmed();
}

// The comparison is of the whole text, punctuation included, so an id written without its mask
// does not match a masked one. A company without a tax id gives false.
bool UsaExportacaoProdutosEspecifica(const QString& cnpjEmpresaAtual)
{
    return !cnpjEmpresaAtual.trimmed().isEmpty() && CnpjsExportacaoProdutosEspecifica.contains(cnpjEmpresaAtual.trimmed());
}

// Answers table names, each at most once, and an empty list when nothing stands in the way of
// deleting the rows. Database errors pass through to the caller; CopiarTabela catches them.
QStringList DocumentosQueUsam(const db::Database& banco, const QString& tabela, int empresa,
                              const QStringList& tabelasExportadas)
{
    // A register without a list is answered before a transaction is opened.
    const auto it = usos().constFind(tabela);
    if (it == usos().constEnd())
        return {};
    db::Transaction tr = transacaoExportacao(banco);
    const QStringList proprias = ColunasCatalogo(tr, tabela);
    // The query below reads D.CADASTRO and filters by D.EMPRESA; on a table without either column
    // it would fail.
    if (!proprias.contains(QStringLiteral("CADASTRO")) || !proprias.contains(QStringLiteral("EMPRESA")))
        return {};
    QStringList documentos;
    for (const ReferenciaUso& r : *it) {
        // A table already found need not be searched again through another column. If its first
        // column had no match, it is not in documentos yet and its next column is still tried.
        if (documentos.contains(r.tabela) || tabelasExportadas.contains(r.tabela) || r.tabela == tabela)
            continue;
        const QStringList dela = ColunasCatalogo(tr, r.tabela);
        // The lists may name a table or column that this database does not have; the catalog is
        // asked first so that the SELECT does not fail on it.
        if (!dela.contains(r.coluna))
            continue;
        // One row is proof enough, so FIRST 1 ends the search there. Table and column names cannot
        // be bound as parameters, so they go into the text through IdentificadorCatalogo, while
        // the company is bound.
        QString sql = QStringLiteral("SELECT FIRST 1 1 FROM %1 R WHERE R.%2 IN (SELECT D.CADASTRO FROM %3 D WHERE "
                                     "D.EMPRESA = :EMPRESA)")
                          .arg(IdentificadorCatalogo(r.tabela), IdentificadorCatalogo(r.coluna), IdentificadorCatalogo(tabela));
        // Codes repeat between companies: if companies 1 and 2 both have a customer 5, a title of
        // company 1 must not block the copy into company 2. A table without EMPRESA is judged by
        // the code alone.
        if (dela.contains(QStringLiteral("EMPRESA")))
            sql += QStringLiteral(" AND R.EMPRESA = :EMPRESA");
        db::Query q(tr, sql);
        q.setInt("EMPRESA", empresa);
        q.open();
        if (!q.isEmpty())
            documentos << r.tabela;
    }
    // Nothing was written; the commit just ends the reading transaction before the caller opens
    // its own.
    tr.commit();
    return documentos;
}

// The result is either ok or a reason in erro, for refusals as well as for exceptions derived from
// std::exception, so a caller going through several tables has to look at ok after each.
PassoExportacao CopiarTabela(const db::Database& banco, const QString& tabela, int origem, int destino,
                             const QStringList& tabelasExportadas, const GanchoExportacao& gancho)
{
    PassoExportacao r;
    try {
        // Asked for destino, because its rows are the ones about to be deleted. The check finishes
        // its own transaction before the deletion starts.
        const QStringList emUso = DocumentosQueUsam(banco, tabela, destino, tabelasExportadas);
        if (!emUso.isEmpty()) {
            r.ok = false;
            r.erro = QStringLiteral("Os registros de %1 da empresa de destino estão sendo utilizados em: %2.")
                         .arg(tabela, emUso.join(QStringLiteral(", ")));
            return r;
        }
        // Declared inside the try, so on an exception it is destroyed uncommitted before the
        // handler fills in the result.
        db::Transaction tr = transacaoExportacao(banco);
        // The hook may be empty, as it is by default. If it throws, the table counts as failed
        // like after a database error.
        if (gancho)
            gancho(tabela, QStringLiteral("exclusao"));
        // The old rows go first, so that the origin's codes do not meet the same codes already in
        // the destination.
        db::Query apagar(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :DESTINO").arg(IdentificadorCatalogo(tabela)));
        apagar.setInt("DESTINO", destino);
        apagar.execute();
        if (gancho)
            gancho(tabela, QStringLiteral("copia"));
        CopiarLinhasEmpresa(tr, tabela, origem, destino);
        // One commit covers both the deletion and the copy, so the destination is not left emptied
        // when the copy fails.
        tr.commit();
    } catch (const std::exception& e) {
        r.ok = false;
        r.erro = motivoExportacao(e);
    }
    return r;
}

// With products 1, 2 and 3 in the origin and 2 and 9 in the destination, the INSERT adds 1 and 3,
// the UPDATE refreshes 1, 2 and 3, and 9 keeps its values. No product is deleted, so
// DocumentosQueUsam is not asked.
PassoExportacao ExportarProdutosEspecifico(const db::Database& banco, int origem, int destino,
                                           const GanchoExportacao& gancho)
{
    PassoExportacao r;
    try {
        db::Transaction tr = transacaoExportacao(banco);
        const QStringList existentes = ColunasCatalogo(tr, QStringLiteral("PRODUTO"));
        // The hook gets the same two step names as in CopiarTabela, though here "exclusao" comes
        // before the INSERT.
        if (gancho)
            gancho(QStringLiteral("PRODUTO"), QStringLiteral("exclusao"));
        // The outer join keeps the origin's products without a partner, and PR.CADASTRO IS NULL
        // picks exactly those. The new rows hold just the company, the code and three zeros; the
        // UPDATE below fills in the rest, which is why it has to come second.
        db::Query novos(tr, QStringLiteral(
            "INSERT INTO PRODUTO (EMPRESA, CADASTRO, SALDO, PRECO_CUSTO, COMPRA_CUSTO_MEDIO) SELECT :DESTINO, "
            "P.CADASTRO, 0, 0, 0 FROM PRODUTO P LEFT OUTER JOIN PRODUTO PR ON (PR.EMPRESA = :DESTINO AND "
            "PR.CADASTRO = P.CADASTRO) WHERE P.EMPRESA = :ORIGEM AND PR.CADASTRO IS NULL"));
        novos.setInt("DESTINO", destino);
        novos.setInt("ORIGEM", origem);
        novos.execute();
        QStringList atribuicoes;
        for (const char* c : colunasProdutoEspecifico) {
            const QString coluna = QString::fromLatin1(c);
            // A column this database lacks is left out, since one unknown name would make the
            // whole UPDATE fail. SALDO, PRECO_CUSTO and COMPRA_CUSTO_MEDIO are not in the list,
            // which is what keeps the destination's stock and costs; adding them would overwrite
            // both.
            if (existentes.contains(coluna))
                atribuicoes << QStringLiteral("%1 = (SELECT PR.%1 FROM PRODUTO PR WHERE PR.EMPRESA = :ORIGEM AND "
                                              "PR.CADASTRO = P.CADASTRO)")
                                   .arg(IdentificadorCatalogo(coluna));
        }
        if (gancho)
            gancho(QStringLiteral("PRODUTO"), QStringLiteral("copia"));
        // Products the origin does not have keep what they hold.
        db::Query atualizar(tr, QStringLiteral("UPDATE PRODUTO P SET %1 WHERE P.EMPRESA = :DESTINO AND EXISTS "
                                               "(SELECT 1 FROM PRODUTO PR WHERE PR.EMPRESA = :ORIGEM AND "
                                               "PR.CADASTRO = P.CADASTRO)")
                                    .arg(atribuicoes.join(QStringLiteral(", "))));
        atualizar.setInt("DESTINO", destino);
        atualizar.setInt("ORIGEM", origem);
        atualizar.execute();
        // The inserted rows and the refreshed columns become visible together; a failed UPDATE
        // does not leave products with nothing but a code and zeros.
        tr.commit();
    } catch (const std::exception& e) {
        r.ok = false;
        r.erro = motivoExportacao(e);
    }
    return r;
}
