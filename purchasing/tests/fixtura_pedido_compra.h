#pragma once
// A company with a supplier in another state, its rates, two natures and a
// few materials, for the purchase-order tests.
#include "purchasing/pedido_compra.h"
#include "tests/support/modulo_teste.h"

#include <QDateTime>

class FixturaPedidoCompra : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        cidade = EmpresaAtual; // cities are shared by every company: one of the test's own
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'JOINVILLE', 'SC')", {{"C", cidade}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CIDADE, REGIME_TRIBUTACAO, CNPJ_CPF) "
                 "VALUES (:E, 10, 'AÇO D''ÁGUA LTDA', :C, 'Normal', '11.222.333/0001-81')",
                 {{"E", EmpresaAtual}, {"C", cidade}});
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO) "
                 "VALUES (:E, 'SC', 17, 12)", {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA) "
                 "VALUES (:E, '2101', '2', '2')", {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_SUBSTITUICAO_TRIBUTARIA) "
                 "VALUES (:E, '2949', '1', '1')", {{"E", EmpresaAtual}});
        executar("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, ESTADO, ICMS_ST) "
                 "VALUES (:E, '7318.15.00', 1, 'SC', 10)", {{"E", EmpresaAtual}});
        material(1, "MATERIAL AVULSO", 0, 0);
        material(5, "PARAFUSO 6MM", 12, 1.5, "PF-6");
        material(6, "CHAPA 3MM", 0, 40.1234);
        p.estadoEmpresa = QStringLiteral("PR");
        p.usaUnidadeConsumo = true;
        p.tipoPreco = QStringLiteral("Preço de Compra");
    }
    void material(int codigo, const char* descricao, double conversao, double preco, const char* referencia = nullptr)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, UNIDADE, UNIDADE_COMPRA, "
                 "UNIDADE_CONVERSAO, IPI, TIPO_MATERIA_PRIMA, INATIVO, ESTRUTURA, COMPRA_PRECO, PESO_BRUTO, "
                 "PESO_LIQUIDO, CLASSIFICACAO_FISCAL) VALUES (:E, :C, :D, :R, 'UN', 'CX', :F, 5, '2', '1', "
                 "'01.01.01.001', :P, 0.5, 0.4, '7318.15.00')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)},
                  {"R", referencia ? QVariant(QString::fromLatin1(referencia)) : QVariant()}, {"F", conversao},
                  {"P", preco}});
    }
    // A stored header of the test's company.
    int cabecalho(int numero, const char* status = "Pendente", double frete = 0, double desconto = 0)
    {
        executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, EMISSAO, STATUS, NATUREZA_OPERACAO, "
                 "VALOR_FRETE, VALOR_DESCONTO, ALIQUOTA_ICMS, NUMERO_PEDIDO, CONDICAO_PAGAMENTO) "
                 "VALUES (:E, :N, 10, :D, :S, '2101', :F, :DE, 12, 'OC-7', '30 DIAS')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", QDateTime(QDate(2026, 12, 1), QTime())},
                  {"S", QString::fromLatin1(status)}, {"F", frete}, {"DE", desconto}});
        return numero;
    }
    // A line typed by code, stored through the line rules.
    pedidocompra::ResultadoItem linha(int numero, int material, double quantidade, int seq = 0)
    {
        pedidocompra::Item item;
        item.empresa = EmpresaAtual;
        item.numero = numero;
        item.seq = seq;
        item.natureza = QStringLiteral("2101");
        db::Transaction tr(banco);
        tr.start();
        pedidocompra::AplicarMaterial(tr, item, QString::number(material),
                                                     pedidocompra::EntradaMaterial::Codigo, p);
        tr.commit();
        item.linha.quantidadeCompra = quantidade;
        if (material == 1) {
            item.descricao = QStringLiteral("SERVIÇO AVULSO");
            item.linha.valor = 10;
        }
        return pedidocompra::GravarItemPedidoCompra(banco, item, p);
    }
    QString cab(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :N")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    int cidade = 0;
    pedidocompra::Parametros p;
};
