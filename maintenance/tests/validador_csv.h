#pragma once
// The import layout of the CSV files, written from its column tables: for
// each file the fields of a line, in order, with what each may hold. The
// reader refuses what the layout does not allow and names line and field.
#include <QByteArray>
#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>

namespace layoutcsv {

// T text, I whole number, N number with a decimal comma, D date dd/mm/yyyy,
// B "True" or "False"; I, N and D may be the one blank of an empty field.
struct Campo {
    const char* nome;
    char tipo;
};

inline const std::map<QString, std::vector<Campo>>& arquivos()
{
    static const std::map<QString, std::vector<Campo>> a{
        {"Cliente",
         {{"CADASTRO", 'I'}, {"NOME", 'T'}, {"LOGRADOURO", 'T'}, {"ENDERECO", 'T'}, {"NUMERO_ENDERECO", 'T'},
          {"COMPLEMENTO", 'T'}, {"BAIRRO", 'T'}, {"CIDADE", 'T'}, {"ESTADO", 'T'}, {"CEP", 'T'}, {"FONE", 'T'},
          {"FAX", 'T'}, {"CELULAR", 'T'}, {"CNPJ_CPF", 'T'}, {"IE_RG", 'T'}, {"DATA_CADASTRO", 'D'}, {"CONTATO", 'T'},
          {"FANTASIA", 'T'}, {"VENDEDOR", 'I'}, {"PRAZO_PGTO", 'T'}, {"TIPO_PGTO", 'T'}, {"EMAIL", 'T'},
          {"INATIVO", 'B'}, {"COD_EMPRESA", 'I'}, {"INS_MUNICIPAL", 'T'}, {"EMAIL_FINANCEIRO", 'T'},
          {"EMAIL_FATURAMENTO", 'T'}, {"OBSERVACAO", 'T'}, {"TIPO_CLIENTE", 'T'}, {"COD_NAT_OPE", 'T'},
          {"ENQUADRAMENTO_TRIBUTARIO", 'T'}, {"CODIGO_IBGE_MUNICIPAL", 'I'}}},
        {"Fornecedor",
         {{"CADASTRO", 'I'}, {"NOME", 'T'}, {"ENDERECO", 'T'}, {"BAIRRO", 'T'}, {"NOME_CIDADE", 'T'}, {"ESTADO", 'T'},
          {"CEP", 'T'}, {"FONE", 'T'}, {"FAX", 'T'}, {"CNPJ_CPF", 'T'}, {"IE_RG", 'T'}, {"CONTATO_VENDA", 'T'},
          {"DATA_CADASTRO", 'D'}, {"FANTASIA", 'T'}, {"EMAIL", 'T'}, {"NUMERO_ENDERECO", 'T'}, {"COMPLEMENTO", 'T'},
          {"CIDADE", 'I'}, {"EMAIL_FATURAMENTO", 'T'}, {"OBSERVACAO", 'T'}}},
        {"Grupo de Produtos", {{"CADASTRO", 'I'}, {"CODIGO_PAI", 'I'}, {"HIERARQUIA", 'I'}, {"DESCRICAO", 'T'}}},
        {"NCM", {{"CADASTRO", 'T'}, {"DESCRICAO", 'T'}, {"TEXTO", 'T'}, {"ALIQUOTA_IPI", 'N'}}},
        {"Tipo de Produto", {{"CADASTRO", 'I'}, {"DESCRICAO", 'T'}}},
        {"Transportadora",
         {{"CADASTRO", 'I'}, {"NOME", 'T'}, {"ENDERECO", 'T'}, {"CIDADE", 'T'}, {"ESTADO", 'T'}, {"CNPJ_CPF", 'T'},
          {"IE_RG", 'T'}, {"FONE", 'T'}, {"CONTATO", 'T'}, {"OBSERVACAO", 'T'}, {"FANTASIA", 'T'}, {"EMAIL", 'T'},
          {"COMPLEMENTO", 'T'}, {"BAIRRO", 'T'}, {"NUMERO_ENDERECO", 'T'}, {"CODIGO_CIDADE", 'I'}, {"CEP", 'T'},
          {"INATIVO", 'B'}}},
        {"Unidade de Medida", {{"CODIGO", 'I'}, {"DESCRICAO", 'T'}, {"SIGLA", 'T'}, {"NUMERO_INTEIRO", 'B'}}},
        {"Produto",
         {{"CADASTRO", 'I'}, {"DESCRICAO", 'T'}, {"COMPRA_PRECO", 'N'}, {"COMPRA_FORNECEDOR", 'I'}, {"GRUPO", 'I'},
          {"PRECO_VENDA", 'N'}, {"REFERENCIA", 'T'}, {"CLASSIFICACAO_FISCAL", 'T'}, {"DATA_CADASTRO", 'D'},
          {"PERCENTUAL_COMISSAO", 'N'}, {"DESCONTO_MAXIMO", 'N'}, {"MEDIDA", 'T'}, {"INATIVO", 'B'},
          {"COMPRA_CUSTO_MEDIO", 'N'}, {"TIPO_ITEM_PRODUTO", 'I'}, {"UNIDADE", 'T'}, {"ESTOQUE_MINIMO", 'N'},
          {"ESTOQUE_MAXIMO", 'N'}, {"IPI", 'N'}, {"OBSERVACAO", 'T'}, {"MARCA", 'T'}, {"ORIGEM", 'I'}, {"MARCA", 'T'}}},
        {"Produto Empresa",
         {{"CADASTRO", 'I'}, {"EMPRESA", 'I'}, {"SALDO", 'N'}, {"LOCAL", 'T'}, {"ESTOQUE_MINIMO", 'N'},
          {"ESTOQUE_MAXIMO", 'N'}}},
        {"Contas a Receber",
         {{"NUMERO", 'I'}, {"SERIE", 'I'}, {"CNPJ_CPF", 'T'}, {"CLIENTE", 'I'}, {"PARCELA", 'I'}, {"EMISSAO", 'D'},
          {"VENCIMENTO", 'D'}, {"VALOR", 'N'}, {"DATA_RECEBIMENTO", 'D'}, {"VALOR_RECEBIDO", 'N'}, {"VENDEDOR", 'I'},
          {"COMISSAO_REAL", 'N'}, {"BANCO", 'I'}, {"PAGO", 'B'}, {"EMPRESA", 'I'}, {"NOSSO_NUMERO", 'T'},
          {"CODIGO_BARRAS", 'T'}, {"LINHA_DIGITAVEL", 'T'}, {"DESCONTO_CAIXA_PAGAMENTO", 'N'},
          {"TITULO_DESCONTADO", 'B'}, {"OBSERVACAO", 'T'}, {"INSTRUCAO_COBRANCA", 'I'}, {"EMISSAO", 'D'}}},
        {"Contas a Pagar",
         {{"NUMERO", 'I'}, {"SERIE", 'I'}, {"CNPJ_CPF", 'T'}, {"FORNECEDOR", 'I'}, {"PARCELA", 'I'}, {"EMISSAO", 'D'},
          {"VENCIMENTO", 'D'}, {"VALOR", 'N'}, {"DATA_PAGAMENTO", 'D'}, {"VALOR_PAGO", 'N'}, {"BANCO", 'T'},
          {"PAGO", 'B'}, {"DATA_PAGAMENTO", 'D'}, {"EMPRESA", 'I'}, {"DESCRICAO_CAIXA_PAGAMENTO", 'T'},
          {"OBSERVACAO", 'T'}, {"EMISSAO", 'D'}}},
    };
    return a;
}

// The fields of every line of the file, decoded; the first refusal in *erro
// ("linha N, campo NOME: ...").
inline std::vector<QStringList> ler(const QString& secao, const QByteArray& dados, QString* erro)
{
    std::vector<QStringList> linhas;
    const auto it = arquivos().find(secao);
    if (it == arquivos().end()) {
        *erro = "arquivo fora do layout: " + secao;
        return linhas;
    }
    const auto& campos = it->second;
    static const QRegularExpression inteiro("^-?[0-9]+$"), numero("^-?[0-9]+(,[0-9]+)?$"),
        data("^[0-9]{2}/[0-9]{2}/[0-9]{4}$");
    if (!dados.isEmpty() && !dados.endsWith("\r\n")) {
        *erro = "o arquivo não termina em CR LF";
        return linhas;
    }
    int n = 0;
    for (const QByteArray& bruta : dados.split('\n')) {
        if (bruta.isEmpty())
            break; // after the last CR LF
        ++n;
        const auto recusar = [&](const QString& campo, const QString& motivo) {
            *erro = QString("linha %1, campo %2: %3").arg(n).arg(campo, motivo);
        };
        if (!bruta.endsWith("\r") || bruta.count('\r') != 1) {
            recusar("-", "quebra de linha fora do fim da linha");
            return linhas;
        }
        // Windows-1252: the five undefined bytes and control characters are refused.
        for (char c : bruta.chopped(1)) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D || b == 0x7F) {
                recusar("-", QString("byte 0x%1 fora do Windows-1252 imprimível").arg(b, 2, 16, QChar('0')));
                return linhas;
            }
        }
        const QString texto = QString::fromLatin1(bruta.chopped(1)); // positions only; text decoded below
        if (!texto.endsWith(';')) {
            recusar("-", "a linha não termina em \";\"");
            return linhas;
        }
        QStringList valores = texto.chopped(1).split(';');
        if (valores.size() != static_cast<qsizetype>(campos.size())) {
            recusar("-", QString("%1 campos, o layout tem %2").arg(valores.size()).arg(campos.size()));
            return linhas;
        }
        for (qsizetype i = 0; i < valores.size(); ++i) {
            const QString v = valores[i];
            const QString nome = QString::fromLatin1(campos[i].nome);
            if (v.isEmpty()) {
                recusar(nome, "campo vazio (o vazio é um espaço)");
                return linhas;
            }
            if (v != " " && v.trimmed() != v) {
                recusar(nome, "espaços nas pontas");
                return linhas;
            }
            if (v.contains('"')) {
                recusar(nome, "aspas");
                return linhas;
            }
            const bool vazio = v == " ";
            bool ok = true;
            switch (campos[i].tipo) {
            case 'I':
                ok = vazio || inteiro.match(v).hasMatch();
                break;
            case 'N':
                ok = vazio || numero.match(v).hasMatch();
                break;
            case 'D':
                ok = vazio || (data.match(v).hasMatch() && QDate::fromString(v, "dd/MM/yyyy").isValid());
                break;
            case 'B':
                ok = v == "True" || v == "False";
                break;
            default:
                break;
            }
            if (!ok) {
                recusar(nome, QString("\"%1\" não é do tipo %2").arg(v).arg(QChar(campos[i].tipo)));
                return linhas;
            }
        }
        // The text itself, decoded from Windows-1252 (Latin-1 covers the letters used here).
        linhas.push_back(QString::fromLatin1(bruta.chopped(2)).split(';'));
    }
    return linhas;
}

} // namespace layoutcsv
