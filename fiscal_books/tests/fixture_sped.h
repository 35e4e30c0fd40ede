#pragma once
// A company of the test's own with what a month's SPED Fiscal file reads:
// company and accountant data, customers, units, products, natures and
// invoices with items, written as another station would.
#include "fiscal_books/sped_fiscal.h"
#include "invoice/chave_acesso_nfe.h"
#include "platform/os/numbers.h"
#include "tests/support/modulo_teste.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <vector>

// The lines of one record of a fiscal file, fields without the outer separators.
inline std::vector<QStringList> linhasDe(const QByteArray& b, const char* registro)
{
    std::vector<QStringList> r;
    for (const QByteArray& l : b.split('\n')) {
        const QByteArray t = l.trimmed();
        if (t.startsWith(QByteArray("|") + registro + "|"))
            r.push_back(QString::fromLatin1(t.mid(1, t.size() - 2)).split(QLatin1Char('|')));
    }
    return r;
}

class FixtureSped : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar(QStringLiteral(
                     "INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, IE, ESTADO, CODIGO_CIDADE, INSCRICAO_MUNICIPAL, "
                     "PERFIL_EFD, INDICADOR_TIPO_ATIVIDADE_EFD, TIPO_ESTABELECIMENTO_INDUSTRIA, CEP, ENDERECO, NUMERO, "
                     "BAIRRO, FONE, FAX, EMAIL, NOME_CONTABILISTA, CPF_CONTABILISTA, CRC_CONTABILISTA, CNPJ_CONTABILIDADE, "
                     "CEP_CONTABILIDADE, ENDERECO_CONTABILIDADE, NUMERO_ENDERECO_CONTABILIDADE, BAIRRO_CONTABILIDADE, "
                     "FONE_CONTABILIDADE, EMAIL_CONTABILIDADE, CIDADE_CONTABILIDADE, INATIVO) VALUES (:E, "
                     "'Indústria Açores Ltda', '11.222.333/0001-81', '123.456.789', 'SC', 4205407, '88-77', "
                     "'A - Perfil A', '0 - Industrial ou Equiparado a Industrial;', '01 - Industrial - Beneficiamento', "
                     "'88.010-000', 'Rua das Flores', 120, 'Centro', '(048) 3222-1100', '', 'fiscal@acores.com.br', "
                     "'José Contador', '111.444.777-35', 'SC-012345/O-1', '12.345.678/0001-95', '88.015-100', "
                     "'Av. Beira-Mar', '45', 'Agronômica', '(48) 3333-4444', 'contador@escritorio.com.br', 4205407, '1')"),
                 e);
        // Shared code tables: rows of this company's number.
        executar(QStringLiteral("UPDATE OR INSERT INTO MODALIDADE_FRETE (CADASTRO, DESCRICAO, INDICADOR_TIPO_FRETE, INATIVO) "
                                "VALUES (:E, 'EMITENTE', 0, '1')"),
                 e);
        executar(QStringLiteral("UPDATE OR INSERT INTO INDICADOR_FORMA_PAGAMENTO (CADASTRO, DESCRICAO, INDICADOR_TIPO_PAGAMENTO, "
                                "INATIVO) VALUES (:E, 'A PRAZO', 1, '1')"),
                 e);
        for (const auto& u : {std::pair{"UN", "Unidade"}, std::pair{"CX", "Caixa com 12"}, std::pair{"KG", "Quilograma"}})
            executar(QStringLiteral("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, FATOR_CONVERSAO) "
                                    "VALUES (:E, :U, :D, :F)"),
                     {{"E", EmpresaAtual}, {"U", u.first}, {"D", u.second},
                      {"F", QString::fromLatin1(u.first) == QLatin1String("CX") ? 12.0 : 1.0}});
        natureza("5101", "Venda de produção do estabelecimento", true);
        natureza("6101", "Venda de produção p/ fora do estado", true);
        natureza("5949", "Outra saída não especificada", false);
        natureza("1201", "Devolução de venda", true);
        produto(10, "Parafuso sextavado 3/8\"", "UN", "7318.15.00", 0);
        produto(20, "Porca “aço” inox", "UN", "7318.16.00", 0);
        produto(30, "Arruela lisa", "KG", "7318.22.00", 4);
        cliente(1, "Comércio Ilha Ltda", "12.345.678/0001-95", "255.001.002", 1001);
        cliente(2, "Maria da Silva", "111.444.777-35", "", 1002);
    }

    void natureza(const char* codigo, const char* descricao, bool tributa)
    {
        const QString t = tributa ? QStringLiteral("2") : QStringLiteral("1");
        executar(QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CREDITO_DEBITO_ICMS, "
                                "GERA_CREDITO_DEBITO_ST, CREDITO_DEBITO_IPI, GERA_CREDITO_DEBITO_PIS, "
                                "GERA_CREDITO_DEBITO_COFINS) VALUES (:E, :C, :D, :T, :T, :T, :T, :T)"),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}, {"T", t}});
    }
    void produto(int codigo, const char* descricao, const char* unidade, const char* ncm, int tipo)
    {
        executar(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CLASSIFICACAO_FISCAL, "
                                "TIPO_ITEM_PRODUTO, ICMS, CEST, TIPO_PRODUTO, TIPO_MATERIA_PRIMA) "
                                "VALUES (:E, :C, :D, :U, :N, :T, 17, '', '2', '1')"),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}, {"U", unidade},
                  {"N", ncm}, {"T", tipo}});
    }
    void cliente(int codigo, const char* nome, const char* cnpj, const char* ie, QVariant participante)
    {
        executar(QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, IE_RG, PAIS, CODIGO_CIDADE, "
                                "ENDERECO, NUMERO_ENDERECO, BAIRRO, PARTICIPANTE_SPED_FISCAL) "
                                "VALUES (:E, :C, :N, :CNPJ, :IE, 1058, 4205407, 'Rua Bocaiúva', '1 | 2', 'Centro', :P)"),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromUtf8(nome)}, {"CNPJ", cnpj}, {"IE", ie},
                  {"P", participante}});
    }

    // The access key of an invoice of this company's CNPJ.
    static QString chave(int serie, int numero, const QDate& emissao)
    {
        DadosChaveAcessoNfe d;
        d.codigoUf = 42;
        d.emissao = emissao;
        d.cnpj = QStringLiteral("11222333000181");
        d.modelo = QStringLiteral("55");
        d.serie = serie;
        d.numero = numero;
        d.codigoNumerico = 12345678;
        return ChaveAcessoNfe(d);
    }

    struct Item {
        int produto = 10;
        QString unidade = QStringLiteral("UN");
        double quantidade = 1, total = 100;
        QString cst = QStringLiteral("000");
        QString natureza = QStringLiteral("5101");
        double aliquota = 17, base = 100, icms = 17;
        double baseSt = 0, aliqSt = 0, st = 0;
        QString cstIpi = QStringLiteral("50");
        QString periodoIpi = QStringLiteral("Mensal");
        double aliqIpi = 0, ipi = 0;
        double aliqPis = 1.65, pis = 1.65, aliqCofins = 7.6, cofins = 7.6;
        double frete = 0, seguro = 0, despesa = 0, desconto = 0, descontoIcms = 0, reducao = 0;
    };

    // An invoice of series 1 and its items; the header totals sum the items.
    void nota(int numero, const QDate& emissao, const QString& status, int situacao, const QString& modelo, int cliente,
              const std::vector<Item>& itens, bool entrada = false)
    {
        double total = 0, produtos = 0, frete = 0, desconto = 0;
        for (const Item& i : itens) {
            produtos += i.total;
            frete += i.frete;
            desconto += i.desconto;
            total += i.total + i.st + i.ipi + i.frete + i.seguro + i.despesa - i.desconto - i.descontoIcms;
        }
        executar(QStringLiteral(
                     "INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, DATA_SAIDA, STATUS, SITUACAO_DOCUMENTO_FISCAL, "
                     "MODELO_DOCUMENTO_FISCAL, NOTA_ENTRADA, CLIENTE, IDENTIFICACAO_XML, TOTAL, TOTAL_PRODUTO, "
                     "VALOR_DESCONTO, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO) "
                     "VALUES (:E, 1, :N, :D, :D, :S, :SIT, :M, :ENT, :C, :X, :T, :P, :DESC, :F, 0, 0, :E, :E)"),
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", QDateTime(emissao, QTime(10, 30))}, {"S", status},
                  {"SIT", situacao}, {"M", modelo}, {"ENT", entrada ? "2" : "1"}, {"C", cliente},
                  {"X", modelo == QLatin1String("55") ? chave(1, numero, emissao) + QStringLiteral("-nfe.xml") : QString()},
                  {"T", os::roundHalfAway(total, 2)}, {"P", os::roundHalfAway(produtos, 2)},
                  {"DESC", os::roundHalfAway(desconto, 2)}, {"F", os::roundHalfAway(frete, 2)}});
        int seq = 0;
        for (const Item& i : itens) {
            seq += 3; // gaps in SEQ
            executar(QStringLiteral(
                         "INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, "
                         "MOVIMENTA_ESTOQUE, TRIBUTO, NATUREZA_OPERACAO, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, "
                         "PERCENTUAL_ICMS_SUBSTITUICAO, BASE_SUBSTITUICAO_TRIBUTARIA, VALOR_SUBSTITUICAO_TRIBUTARIA, "
                         "INDICADOR_PERIODO_APURACAO_IPI, TRIBUTO_IPI, CENQ, ALIQUOTA_IPI, BASE_IPI, VALOR_IPI, TRIBUTO_PIS, "
                         "ALIQUOTA_PIS, BASE_PIS, VALOR_PIS, TRIBUTO_COFINS, ALIQUOTA_COFINS, BASE_COFINS, VALOR_COFINS, "
                         "VALOR_DESCONTO_RATEADO, VALOR_FRETE_RATEADO, VALOR_SEGURO_RATEADO, VALOR_DESPESA_RATEADO, "
                         "DESCONTO_ICMS, BASE_CALCULO_REDUCAO_ICMS) VALUES (:E, 1, :N, :SEQ, :PR, "
                         "(SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :PR), :U, :Q, :T, '2', :CST, "
                         ":NAT, :AL, :B, :I, :ALST, :BST, :ST, :PIPI, :CIPI, '999', :AIPI, :T, :IPI, '01', :APIS, :T, :PIS, "
                         "'01', :ACOF, :T, :COF, :DESC, :F, :SEG, :DESP, :DI, :RED)"),
                     {{"E", EmpresaAtual}, {"N", numero}, {"SEQ", seq}, {"PR", i.produto}, {"U", i.unidade},
                      {"Q", i.quantidade}, {"T", i.total}, {"CST", i.cst}, {"NAT", i.natureza}, {"AL", i.aliquota},
                      {"B", i.base}, {"I", i.icms}, {"ALST", i.aliqSt}, {"BST", i.baseSt}, {"ST", i.st},
                      {"CIPI", i.cstIpi}, {"PIPI", i.periodoIpi}, {"AIPI", i.aliqIpi}, {"IPI", i.ipi}, {"APIS", i.aliqPis}, {"PIS", i.pis},
                      {"ACOF", i.aliqCofins}, {"COF", i.cofins}, {"DESC", i.desconto}, {"F", i.frete},
                      {"SEG", i.seguro}, {"DESP", i.despesa}, {"DI", i.descontoIcms}, {"RED", i.reducao}});
        }
    }

    // March 2024 into the folder of the test.
    OpcoesSpedFiscal marco(bool listarItens = true) const
    {
        OpcoesSpedFiscal o;
        o.empresa = EmpresaAtual;
        o.inicial = QDate(2024, 3, 1);
        o.final_ = QDate(2024, 3, 31);
        o.listarItensNfe = listarItens;
        o.pasta = pasta.path();
        return o;
    }
    QTemporaryDir pasta;
};
