#include "parties/copia_cliente.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {

// Codes of a company's own tables: kept in a copy only where the row exists.
struct CodigoDaEmpresa {
    const char* coluna;
    const char* tabela;
    const char* chave;
};
constexpr CodigoDaEmpresa codigosDaEmpresa[] = {
    {"VENDEDOR", "REPRESENTANTE_VENDA", "CADASTRO"}, {"NATUREZA", "NATUREZA_OPERACAO", "CADASTRO"},
    {"TRANSPORTADORA", "TRANSPORTADORA", "CADASTRO"}, {"REDESPACHO", "TRANSPORTADORA", "CADASTRO"},
    {"RAMO_ATIVIDADE", "RAMO_ATIVIDADE", "CADASTRO"}, {"INSTRUCAO_COBRANCA", "INSTRUCAO_COBRANCA", "CADASTRO"},
    {"PLANO_CONTAS", "PLANO_CONTAS", "CADASTRO"},     {"REGIAO", "REGIAO", "CADASTRO"},
    {"LEGISLACAO", "LEGISLACAO", "CADASTRO"},         {"TABELA_PRECO_VENDA", "LISTA_TABELA_PRECO", "NUMERO"},
    {"ASSOCIADO", "CLIENTE", "CADASTRO"},
};

} // namespace

// The columns the customer screen writes: the delivery and billing
// addresses, the sale-block reason and the SPED participant code belong to
// other screens and are never written back from here.
const QStringList& ColunasTelaCliente()
{
    static const QStringList colunas = [] {
        QStringList c;
        for (const char* n :
             {"NOME", "FANTASIA", "ENDERECO", "BAIRRO", "PROXIMIDADE", "CEP", "CIDADE", "ESTADO", "CNPJ_CPF", "IE_RG",
              "FONE", "FAX", "CELULAR", "FONE_02", "EMAIL", "HOME_PAGE", "VENDEDOR", "CONTATO", "BLOQUEAR_VENDA",
              "DATA_CADASTRO", "INATIVO", "OBSERVACAO", "ASSOCIADO", "TIPO_PESSOA", "SUFRAMA", "CONTATO_FINANCEIRO",
              "NATUREZA", "TRANSPORTADORA", "REDESPACHO", "TIPO_REDESPACHO", "MODALIDADE_FRETE", "RAMO_ATIVIDADE",
              "BANCO", "INSTRUCAO_COBRANCA", "TELE_VENDAS", "PLANO_CONTAS", "TIPO_LISTA_TABELA_PRECO", "REGIAO",
              "CODIGO_CIDADE", "PAIS", "NUMERO_ENDERECO", "ENQUADRAMENTO_TRIBUTARIO", "DATA_FUNDACAO",
              "EMAIL_DEPTO_COMPRAS", "LEGISLACAO", "TIPO_SUBSTITUICAO_TRIBUTARIA", "INDICADOR_FORMA_PAGAMENTO",
              "ACERTO_CADASTRO_SPED_FISCAL", "TABELA_PRECO_VENDA", "COMPLEMENTO", "CONSUMIDOR_FINAL",
              "EMAIL_DEPTO_FINANCEIRO", "EQUIPAMENTO", "PASTAS", "DATA_SAIDA_EQUIPAMENTO",
              "DATA_ULTIMA_CONSULTA_SERASA", "LIMITE_CREDITO", "CODIGO_TTD", "CONSUMO_FINS_AGRICOLA",
              "OBSERVACAO_SERASA", "TIPO_IE", "MOTIVO_DESONERACAO_ICMS", "OBSERVACAO_VENDA", "OBSERVACAO_PRODUCAO",
              "RECEBE_EMAIL_MALA_DIRETA"})
            c << QString::fromLatin1(n);
        return c;
    }();
    return colunas;
}

// The copy also carries what other screens keep on the customer: billing
// and delivery data, the sale-block reason and the SPED participant code.
const QStringList& ColunasCopiaCliente()
{
    static const QStringList colunas = [] {
        QStringList c = ColunasTelaCliente();
        for (const char* n : {"ENDERECO_COBRANCA", "BAIRRO_COBRANCA", "CEP_COBRANCA", "CIDADE_COBRANCA",
                              "ESTADO_COBRANCA", "CNPJ_CPF_COBRANCA", "IE_RG_COBRANCA", "LOCAL_ENTREGA",
                              "CNPJ_CPF_ENTREGA", "IE_LOCAL_ENTREGA", "ENDERECO_ENTREGA", "NUMERO_ENDERECO_ENTREGA",
                              "BAIRRO_ENTREGA", "CEP_ENTREGA", "CIDADE_ENTREGA", "ESTADO_ENTREGA",
                              "CODIGO_CIDADE_ENTREGA", "PAIS_ENTREGA", "MOTIVO_BLOQUEAR_VENDA",
                              "PARTICIPANTE_SPED_FISCAL"})
            c << QString::fromLatin1(n);
        return c;
    }();
    return colunas;
}


QVariantMap LerCopiaCliente(db::Transaction& tr, int empresa, int codigo)
{
    const QStringList& colunas = ColunasCopiaCliente();
    db::Query origem(tr, QStringLiteral("SELECT %1 FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                             .arg(colunas.join(QStringLiteral(", "))));
    origem.setInt(QStringLiteral("EMPRESA"), empresa);
    origem.setInt(QStringLiteral("CADASTRO"), codigo);
    origem.open();
    QVariantMap valores;
    if (origem.isEmpty())
        return valores;
    for (const QString& c : colunas)
        valores.insert(c, origem.field(c).value());
    return valores;
}

void GravarCopiaCliente(db::Transaction& tr, const QVariantMap& valores, int destino, int codigo)
{
    const QStringList& colunas = ColunasCopiaCliente();
    QStringList parametros;
    for (const QString& c : colunas)
        parametros << QLatin1Char(':') + c;
    db::Query escrita(tr, QStringLiteral("UPDATE OR INSERT INTO CLIENTE (EMPRESA, CADASTRO, %1) VALUES (:EMPRESA, "
                                         ":CADASTRO, %2) MATCHING (EMPRESA, CADASTRO)")
                              .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
    escrita.setInt(QStringLiteral("EMPRESA"), destino);
    escrita.setInt(QStringLiteral("CADASTRO"), codigo);
    for (const QString& c : colunas)
        escrita.setValue(c, valores.value(c));
    for (const CodigoDaEmpresa& ref : codigosDaEmpresa) {
        const QString coluna = QString::fromLatin1(ref.coluna);
        const QVariant v = valores.value(coluna);
        if (v.isNull() || v.toString().trimmed().isEmpty())
            continue;
        db::Query existe(tr, QStringLiteral("SELECT 1 FROM %1 WHERE EMPRESA = :EMPRESA AND %2 = :CODIGO")
                                 .arg(QString::fromLatin1(ref.tabela), QString::fromLatin1(ref.chave)));
        existe.setInt(QStringLiteral("EMPRESA"), destino);
        existe.setValue(QStringLiteral("CODIGO"), v);
        existe.open();
        if (existe.isEmpty())
            escrita.setValue(coluna, QVariant());
    }
    escrita.execute();
}

