// The tools for a pair of companies whose work moves from company 2 to
// company 1: the pending sales orders of company 2 copied into company 1
// (each once, on record), and the open titles of company 2 that company 1
// already holds removed.
#include "maintenance/reparos_comum.h"

#include "frames/partes_empresas.h"

#include "services/numeracao.h"
#include "services/relogio.h"

#include <QHash>

#include <memory>

namespace reparos {

namespace {

// Both tools work on this fixed pair, whatever company is current. The order copy reads from the
// origin and writes to the destination; the duplicate removal only reads the destination and
// deletes from the origin.
constexpr int EmpresaOrigem = 2;
constexpr int EmpresaDestino = 1;

// Columns carried over unchanged when a customer is copied. EMPRESA and CADASTRO must stay out of
// the list, because the copy statement supplies them from parameters and would otherwise name them
// twice.
const char* const colunasCliente[] = {
    "NOME", "FANTASIA", "ENDERECO", "BAIRRO", "PROXIMIDADE", "CEP", "CNPJ_CPF", "IE_RG", "FONE", "FAX", "CELULAR", "EMAIL",
    "HOME_PAGE", "VENDEDOR", "CONTATO", "BLOQUEAR_VENDA", "DATA_CADASTRO", "INATIVO", "OBSERVACAO", "ASSOCIADO",
    "TIPO_PESSOA", "FONE_02", "SUFRAMA", "CONTATO_FINANCEIRO", "NATUREZA", "TRANSPORTADORA", "REDESPACHO",
    "TIPO_REDESPACHO", "TIPO_FRETE", "RAMO_ATIVIDADE", "BANCO", "TELE_VENDAS", "ENDERECO_ENTREGA", "BAIRRO_ENTREGA",
    "CEP_ENTREGA", "ENDERECO_COBRANCA", "BAIRRO_COBRANCA", "CEP_COBRANCA", "CIDADE", "ESTADO", "CIDADE_COBRANCA",
    "ESTADO_COBRANCA", "CIDADE_ENTREGA", "ESTADO_ENTREGA", "PLANO_CONTAS", "INSTRUCAO_COBRANCA",
    "CLIENTE_DIGITO_VERIFICADOR", "ASSOCIADO_DIGITO_VERIFICADOR", "TIPO_LISTA_TABELA_PRECO", "CNPJ_CPF_COBRANCA",
    "IE_RG_COBRANCA", "LOCAL_ENTREGA", "REGIAO", "MOTIVO_BLOQUEAR_VENDA", "CODIGO_CIDADE", "PAIS", "CODIGO_CIDADE_ENTREGA",
    "PAIS_ENTREGA", "NUMERO_ENDERECO", "NUMERO_ENDERECO_ENTREGA", "ACERTO", "ENQUADRAMENTO_TRIBUTARIO", "CNPJ_CPF_ENTREGA",
    "DATA_FUNDACAO", "EMAIL_02", "LEGISLACAO", "TIPO_SUBSTITUICAO_TRIBUTARIA"};

// Columns of the order header carried over unchanged. EMPRESA, NUMERO and CLIENTE are missing
// because they get new values in company 1. STATUS is included, so the copy is pending there as
// well.
const char* const colunasPedido[] = {
    "NUMERO_PEDIDO", "CONTATO", "REPRESENTANTE", "EMISSAO", "COMISSAO", "TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO",
    "TRANSPORTE", "TIPO_FRETE", "BANCO", "NATUREZA_OPERACAO", "LEGISLACAO", "ALIQUOTA_ICMS", "PREVISAO_ENTREGA",
    "TIPO_VENDA", "VOLUME", "PESO_BRUTO", "PESO_LIQUIDO", "VALOR_DESCONTO", "VALOR_FRETE", "VALOR_SEGURO", "VALOR_DESPESA",
    "BASE_ICMS", "VALOR_ICMS", "DESCONTO_ICMS", "BASE_IPI", "VALOR_IPI", "TOTAL_PRODUTO", "TOTAL", "OBSERVACAO_PRODUCAO",
    "DIAS_01", "DIAS_02", "DIAS_03", "DIAS_04", "DIAS_05", "DIAS_06", "DIAS_07", "DIAS_08", "DIAS_09", "DIAS_10", "DIAS_11",
    "DIAS_12", "CUBAGEM", "INSTRUCAO_COBRANCA", "CLIENTE_DIGITO_VERIFICADOR", "VENDA_A_CONSUMIDOR_FINAL", "OBSERVACAO_01",
    "OBSERVACAO_02", "OBSERVACAO_03", "STATUS", "QUANTIDADE", "NUMERO_LOTE_FABRICACAO", "DUPLICATA_DESCONTADA",
    "INSTITUICAO_FINANCEIRA", "TAXA_JUROS_MENSAL_INSTITUICAO", "EMISSAO_DUPLICATA_DESCONTADA", "NUMERO_NOTA_FISCAL",
    "SERIE_NOTA_FISCAL", "NUMERO_ORDEM_PRODUCAO", "DATA_FATURAMENTO", "MOTIVO_CANCELAMENTO", "BASE_SUBSTITUICAO_TRIBUTARIA",
    "VALOR_SUBSTITUICAO_TRIBUTARIA", "OBS_SETOR_MONTAGEM", "OBS_SETOR_ACABAMENTO", "OBS_SETOR_TORNO", "OBS_SETOR_CAPA",
    "PESO_METRO_CUBICO", "OBSERVACAO", "BASE_SUBSTITUICAO_OBSERVACAO", "VALOR_SUBSTITUICAO_OBSERVACAO"};

// Columns of the order items carried over unchanged, again without EMPRESA and NUMERO. SEQ is
// among them, so each item keeps its position within the new order.
QStringList colunasItemPedido()
{
    QStringList c = {"SEQ", "PRODUTO", "LOTE", "QUANTIDADE", "VALOR", "TOTAL", "QUANTIDADE_FATURADA", "BASE_ICMS",
                     "VALOR_ICMS", "DESCONTO_ICMS", "BASE_IPI", "VALOR_IPI", "TRIBUTO", "PESO_BRUTO", "PESO_LIQUIDO",
                     "VOLUME", "ULTIMO_CUSTO", "MARGEM_CONTRIBUICAO", "CUBAGEM", "A_FATURAR", "LAST_A_FATURAR",
                     "PRODUTO_DIGITO_VERIFICADOR", "STATUS", "LEGISLACAO", "COMISSAO", "REFERENCIA", "TAMANHO", "COR",
                     "GRADE_PRODUTO"};
    // Adds thirty names, fifteen for each prefix, with the number padded to two digits:
    // QUANTIDADE_TAMANHO_GRADE_01 up to QUANTIDADE_TAMANHO_GRADE_15, then the same for the other
    // prefix.
    for (const char* prefixo : {"QUANTIDADE_TAMANHO_GRADE_", "QUANTIDADE_A_FATURAR_GRADE_"})
        for (int i = 1; i <= 15; ++i)
            c << QString::fromLatin1(prefixo) + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    c << QStringList{"MEDIDA", "PERCENTUAL_ICMS_SUBSTITUICAO", "MVA_SUBSTITUICAO_TRIBUTARIA", "BASE_SUBSTITUICAO_TRIBUTARIA",
                     "VALOR_SUBSTITUICAO_TRIBUTARIA", "PESO_METRO_CUBICO", "DESCRICAO_PRODUTO", "UNIDADE_PRODUTO",
                     "PERCENTUAL_REDUCAO_SUBSTITUICAO", "BASE_SUBSTITUICAO_OBSERVACAO", "VALOR_SUBSTITUICAO_OBSERVACAO",
                     "ALIQUOTA_ICMS"};
    return c;
}

// Takes the array by reference so that its length N is deduced: a column added to an array above
// needs no count changed elsewhere. A plain pointer would not match this template.
template <size_t N>
QStringList lista(const char* const (&nomes)[N])
{
    QStringList l;
    for (const char* n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

// Gives the next free code in the destination company: a highest code of 120 gives 121. The
// statement passed in must have an :EMPRESA parameter and must yield a row, as MAX does even over
// no rows, because the first field is read without checking for an empty result.
int maiorMaisUm(db::Transaction& tr, const QString& sql)
{
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaDestino);
    q.open();
    return q.field(0).asInt() + 1;
}

// Holds the number of customers created in company 1; the number of orders is executar's return
// value.
struct ResultadoPedidos {
    int clientes = 0;
};

// For each pending order, finds or creates its customer in company 1, then inserts header, items
// and the record of the copy under a new number. The order in company 2 is not altered; the record
// in COPIA_PEDIDO_VENDA is what keeps a later run from selecting it again.
FerramentaSuporte pedidosEmpresa2()
{
    FerramentaSuporte f;
    f.titulo = u("Exportar Pedidos de Venda Pendentes da empresa 2 para a 1...");
    f.pergunta = u("Desejas exportar os pedido pendentes da empresa 2 para 1");
    auto resultado = std::make_shared<ResultadoPedidos>();
    f.executar = [resultado](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        // Besides the order, each row tells where its customer code exists: CADASTRO_ORIGEM is
        // null when company 2 has no such customer, and NO_DESTINO is above zero when company 1
        // has one. The loop needs both to decide whose code it is.
        db::Query pedidos(tr, QStringLiteral(
                                  "SELECT P.NUMERO, P.CLIENTE, TRIM(C.CNPJ_CPF) AS CNPJ_CPF, C.CADASTRO AS CADASTRO_ORIGEM, "
                                  "(SELECT COUNT(*) FROM CLIENTE U WHERE U.EMPRESA = :DESTINO AND U.CADASTRO = P.CLIENTE) "
                                  "AS NO_DESTINO FROM PEDIDO_VENDA P LEFT OUTER JOIN "
                                  "CLIENTE C ON C.EMPRESA = P.EMPRESA AND C.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :ORIGEM "
                                  "AND P.STATUS = 'Pendente' AND NOT EXISTS (SELECT 1 FROM COPIA_PEDIDO_VENDA X "
                                  "WHERE X.EMPRESA_ORIGEM = P.EMPRESA AND X.NUMERO_ORIGEM = P.NUMERO) ORDER BY P.NUMERO"));
        pedidos.setInt("ORIGEM", EmpresaOrigem);
        pedidos.setInt("DESTINO", EmpresaDestino);
        pedidos.open();
        p.iniciar(u("Importando os Dados. Aguarde..."), pedidos.recordCount());
        // Several customers of company 1 may share a CNPJ/CPF; the one with the lowest code is
        // taken, so the choice is the same each time. Spaces are trimmed on both sides of the
        // comparison.
        db::Query gemeo(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                           "AND TRIM(CNPJ_CPF) = :CNPJ_CPF ORDER BY CADASTRO"));
        // The copying statements are built once and rebound for each order. DESTINO and NOVO fill
        // the new row's key, while ORIGEM and the old code pick the row to copy.
        db::Query cliente(tr, copiaDeLinha(tr, QStringLiteral("CLIENTE"), {QStringLiteral("EMPRESA"), QStringLiteral("CADASTRO")},
                                         {QStringLiteral(":DESTINO"), QStringLiteral(":NOVO")}, lista(colunasCliente),
                                         QStringLiteral("EMPRESA = :ORIGEM AND CADASTRO = :CLIENTE")));
        // CLIENTE is given as a parameter here because the customer's code in company 1 may differ
        // from the one in company 2.
        db::Query cabecalho(tr, copiaDeLinha(
            tr, QStringLiteral("PEDIDO_VENDA"), {QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("CLIENTE")},
            {QStringLiteral(":DESTINO"), QStringLiteral(":NOVO"), QStringLiteral(":CLIENTE_DESTINO")}, lista(colunasPedido),
            QStringLiteral("EMPRESA = :ORIGEM AND NUMERO = :NUMERO")));
        // The condition names the order and no item, so one execute copies all the order's items.
        db::Query itens(tr, copiaDeLinha(tr, QStringLiteral("IT_PEDIDO_VENDA"), {QStringLiteral("EMPRESA"), QStringLiteral("NUMERO")},
                                       {QStringLiteral(":DESTINO"), QStringLiteral(":NOVO")}, colunasItemPedido(),
                                       QStringLiteral("EMPRESA = :ORIGEM AND NUMERO = :NUMERO")));
        db::Query registro(tr, QStringLiteral("INSERT INTO COPIA_PEDIDO_VENDA (EMPRESA_ORIGEM, NUMERO_ORIGEM, EMPRESA_DESTINO, "
                                              "NUMERO_DESTINO, DATA) VALUES (:ORIGEM, :NUMERO, :DESTINO, :NOVO, :DATA)"));
        db::Query unico(tr, QStringLiteral("SELECT SEQUENCIAL_UNICO_PEDIDO_VENDA FROM PARSIS WHERE EMPRESA = :E"));
        unico.setInt("E", EmpresaDestino);
        unico.open();
        // Only the value 2 turns the common sequence on; a missing PARSIS row or another value
        // leaves it off.
        const bool sequencialUnico = !unico.isEmpty() && unico.field(0).asString().trimmed() == QLatin1String("2");
        unico.close();
        // Customers without a CNPJ/CPF are matched by nothing: each is copied
        // once in a run and reused by its other orders.
        QHash<int, int> copiados;
        // Orders finished so far. It goes up only after gravarDocumento returns, so what is passed
        // to that call does not yet include the order in progress.
        int gravados = 0;
        for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
            const int numero = pedidos.field("NUMERO").asInt();
            const int clienteOrigem = pedidos.field("CLIENTE").asInt();
            const QString cnpj = pedidos.field("CNPJ_CPF").asString();
            // Once the registries are one, company 2's orders name company 1's
            // customers: a code company 2 has no row of is company 1's own.
            const bool doDestino = pedidos.field("CADASTRO_ORIGEM").isNull() && pedidos.field("NO_DESTINO").asInt() > 0;
            p.avancar(QString::number(numero));
            gravarDocumento(tr, u("pedido %1 da empresa 2").arg(numero), gravados, [&] {
                antesDeAlterar();
                // The customer is sought in four steps, with 0 meaning not found yet: the same
                // code if it is company 1's own, the code settled earlier in this run, a match by
                // CNPJ/CPF, and at last a new copy. If customer 30 without a CNPJ/CPF is copied as
                // 121 for one order, its next order finds 121 here.
                int clienteDestino = doDestino ? clienteOrigem : copiados.value(clienteOrigem, 0);
                // The empty number has to be ruled out, or customers who merely share a blank
                // CNPJ/CPF would be taken for the same one.
                if (clienteDestino == 0 && !cnpj.isEmpty()) {
                    gemeo.setInt("EMPRESA", EmpresaDestino);
                    gemeo.setString("CNPJ_CPF", cnpj);
                    gemeo.open();
                    clienteDestino = gemeo.isEmpty() ? 0 : gemeo.field(0).asInt();
                    // Closed at once, as the same query is bound and opened again for later
                    // orders.
                    gemeo.close();
                }
                if (clienteDestino == 0) {
                    // The code is read just before the insert and through the same transaction, so
                    // a customer added for an earlier order is counted in the maximum.
                    clienteDestino = maiorMaisUm(tr, QStringLiteral("SELECT MAX(CADASTRO) FROM CLIENTE WHERE EMPRESA = :EMPRESA"));
                    cliente.setInt("DESTINO", EmpresaDestino);
                    cliente.setInt("NOVO", clienteDestino);
                    cliente.setInt("ORIGEM", EmpresaOrigem);
                    cliente.setInt("CLIENTE", clienteOrigem);
                    // No row copied means that company 2 has no such customer. This happens when
                    // the code exists in neither company: doDestino is false, there is no CNPJ/CPF
                    // to match and the copy finds nothing. The error keeps the order from being
                    // inserted with a customer that does not exist.
                    if (cliente.execute() == 0)
                        throw std::runtime_error(u("o cliente %1 não existe na empresa 2").arg(clienteOrigem).toStdString());
                    ++resultado->clientes;
                }
                // Numbered as the order screens number: under the numbering's
                // lock, in one sequence for every company when the switch says so.
                InserirPedidoNumerado(tr, EmpresaDestino, sequencialUnico, 0, [&](int novo) {
                    // Header and items take the same four parameters, so they are bound together;
                    // only the header has a customer to set.
                    for (db::Query* q : {&cabecalho, &itens}) {
                        q->setInt("DESTINO", EmpresaDestino);
                        q->setInt("NOVO", novo);
                        q->setInt("ORIGEM", EmpresaOrigem);
                        q->setInt("NUMERO", numero);
                    }
                    cabecalho.setInt("CLIENTE_DESTINO", clienteDestino);
                    cabecalho.execute();
                    itens.execute();
                    registro.setInt("ORIGEM", EmpresaOrigem);
                    registro.setInt("NUMERO", numero);
                    registro.setInt("DESTINO", EmpresaDestino);
                    registro.setInt("NOVO", novo);
                    registro.setDateTime("DATA", AgoraEstacao());
                    // The record is written last, with the same new number and in the same
                    // transaction as header and items, so it stands for an order whose inserts
                    // have all run.
                    registro.execute();
                });
                // Reached only if nothing above threw, so the map holds no customer from an order
                // that failed. Codes found by CNPJ/CPF are kept too, which spares the search for
                // the customer's next orders.
                copiados.insert(clienteOrigem, clienteDestino);
            });
            ++gravados;
        }
        return gravados;
    };
    f.mensagem = [resultado](int n) {
        return u("Exportação dos pedidos de venda concluida. Verifique...\r%1 pedido(s) copiado(s); %2 cliente(s) "
                 "cadastrado(s) na empresa 1.")
            .arg(n)
            .arg(resultado->clientes);
    };
    return f;
}

// Counts the titles left in place because they have payment lines, for the final message.
struct ResultadoDuplicados {
    int comPagamentos = 0;
};

// An open title of company 2 whose number, reference, party and series a
// title of company 1 has is removed by its own key, unless it has payment
// lines: those stay and are counted. The party must be the same one: a code
// both companies register for parties of different CNPJ/CPF keeps its title.
FerramentaSuporte duplicadosEmpresa2(bool receber)
{
    // Receivables use RECEBER with CLIENTE, payables PAGAR with FORNECEDOR. The second name serves
    // both as the party's column in the title and as the table of the parties, so the two must
    // remain equal.
    const QString tabela = receber ? QStringLiteral("RECEBER") : QStringLiteral("PAGAR");
    const QString parte = receber ? QStringLiteral("CLIENTE") : QStringLiteral("FORNECEDOR");
    const RegistroParte registro = receber ? partes::cliente() : partes::fornecedor();
    FerramentaSuporte f;
    f.titulo = receber ? u("Eliminar contas a Receber Duplicados Empresa 2...") : u("Eliminar contas a Pagar Duplicados Empresa 2...");
    f.pergunta = receber ? u("Desejas excluir o contas a Receber duplicado na Empresa 02")
                         : u("Desejas excluir o contas a Pagar duplicado na Empresa 02");
    auto resultado = std::make_shared<ResultadoDuplicados>();
    // Captured by copy because the lambda runs after this function has returned; the copied
    // pointer still leads to the same counter that mensagem reads.
    f.executar = [=](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *resultado = {};
        // Joins a title to its payment lines by the full key. Both places marked %1 receive the
        // party's column, and the finished text then goes into the query below as %3.
        const QString chave = QStringLiteral("I.EMPRESA = T.EMPRESA AND I.DOCUMENTO = T.DOCUMENTO AND I.%1 = T.%1 AND "
                                             "I.NUMERO = T.NUMERO AND I.SERIE = T.SERIE AND I.SEQ = T.SEQ")
                                  .arg(parte);
        // The match with company 1 leaves out DOCUMENTO and SEQ, which may differ between the
        // companies. The last condition compares identities only when both have the party's code;
        // if either has no such row, the title stays eligible. All five texts are filled in by one
        // arg call, so a percent sign inside an inserted text is not taken for a marker.
        db::Query le(tr, QStringLiteral(
                             "SELECT T.DOCUMENTO, T.%2, T.NUMERO, T.SERIE, T.SEQ, (SELECT COUNT(*) FROM IT_%1 I WHERE %3) "
                             "AS PAGAMENTOS FROM %1 T WHERE T.EMPRESA = :ORIGEM AND T.SALDO > 0 AND EXISTS (SELECT 1 FROM %1 U "
                             "WHERE U.EMPRESA = :DESTINO AND U.NUMERO = T.NUMERO AND U.REFERENCIA = T.REFERENCIA AND U.%2 = T.%2 "
                             "AND U.SERIE = T.SERIE) AND NOT EXISTS (SELECT 1 FROM %2 A JOIN %2 B ON B.EMPRESA = :ORIGEM AND "
                             "B.CADASTRO = T.%2 WHERE A.EMPRESA = :DESTINO AND A.CADASTRO = T.%2 AND %4 <> %5) "
                             "ORDER BY T.DOCUMENTO, T.%2, T.NUMERO, T.SERIE, T.SEQ")
                             .arg(tabela, parte, chave, SqlIdentidadeParte(registro, QStringLiteral("A.CNPJ_CPF")),
                                  SqlIdentidadeParte(registro, QStringLiteral("B.CNPJ_CPF"))));
        le.setInt("ORIGEM", EmpresaOrigem);
        le.setInt("DESTINO", EmpresaDestino);
        le.open();
        p.iniciar(u("Buscando os Dados. Aguarde..."), le.recordCount());
        // The delete names the company and the five remaining key columns, so it reaches the title
        // that was read and not others that share its number.
        db::Query apaga(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :ORIGEM AND DOCUMENTO = :DOCUMENTO AND %2 = :PARTE "
                                           "AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ")
                                .arg(tabela, parte));
        int excluidos = 0;
        for (le.first(); !le.eof(); le.next()) {
            p.avancar(le.field("NUMERO").asString());
            // The query returns titles with payments instead of filtering them out, so that they
            // can be counted here and mentioned to the user.
            if (le.field("PAGAMENTOS").asInt() > 0) {
                ++resultado->comPagamentos;
                continue;
            }
            antesDeAlterar();
            apaga.setInt("ORIGEM", EmpresaOrigem);
            apaga.setValue("DOCUMENTO", le.field("DOCUMENTO").value());
            // The result column bears the name chosen above, CLIENTE or FORNECEDOR, while the
            // delete has one parameter name for both cases.
            apaga.setValue("PARTE", le.field(parte).value());
            apaga.setValue("NUMERO", le.field("NUMERO").value());
            apaga.setValue("SERIE", le.field("SERIE").value());
            apaga.setValue("SEQ", le.field("SEQ").value());
            excluidos += static_cast<int>(apaga.execute());
        }
        return excluidos;
    };
    f.mensagem = [resultado](int n) {
        QString m = u("Dados alterados com sucesso. Verifique...\r%1 título(s) excluído(s).").arg(n);
        // The line about kept titles appears only when there are some.
        if (resultado->comPagamentos > 0)
            m += u("\r%1 título(s) com pagamentos mantido(s).").arg(resultado->comPagamentos);
        return m;
    };
    return f;
}

} // namespace

// The two duplicate tools come from one function, so each is wrapped in a lambda that fixes its
// argument: true for receivables, false for payables. The order tool takes no argument and is
// passed directly.
void RegistrarReparosEmpresas(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar)
{
    registrar(QStringLiteral("Tfrmsuporte_pedidos_empresa_2"), pedidosEmpresa2);
    registrar(QStringLiteral("Tfrmsuporte_receber_duplicados"), [] { return duplicadosEmpresa2(true); });
    registrar(QStringLiteral("Tfrmsuporte_pagar_duplicados"), [] { return duplicadosEmpresa2(false); });
}

} // namespace reparos
