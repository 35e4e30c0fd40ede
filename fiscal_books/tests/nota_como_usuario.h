#pragma once
// A sales invoice of the test company saved as a user saves it on the
// invoice screen: header, items typed by product code in the item grid and
// stored by the item save, then the full save; on the NF-e path the save's
// follow-up hands it to the electronic-document companion ("Gerar XML").
#include "invoice/grade_itens_nota.h"
#include "invoice/impressao_nota.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

// What the header and its choices need beyond FixtureSped's data (:E, the company).
inline const char* const kCadastrosNotaComoUsuario[] = {
    "INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) VALUES (:E, 1, 'Representante', 0, '1')",
    "INSERT INTO PLANO_CONTAS (EMPRESA, CADASTRO, DESCRICAO, TIPO) VALUES (:E, '03.01.01.01.001', 'Vendas de produtos', "
    "'Analítica')",
    "INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 3, 'Transportes Ilha')",
    "UPDATE PRODUTO SET INATIVO = '1', TRIBUTO = '000' WHERE EMPRESA = :E",
    "UPDATE CLIENTE SET ESTADO = 'SC', INATIVO = '1', NATUREZA = '5101', VENDEDOR = 1 WHERE EMPRESA = :E",
};

struct ItemDigitadoNota {
    int produto;
    double quantidade, valor;
    double aliquota = -1; // typed over the header's rate in the grid; -1: kept
};

// Series 1, issued on 12/03/2024 under nature 5101. nfe: the company issues
// NF-e, and the follow-up's question is kept in `pergunta`. Returns the
// invoice's number (0: refused, with the failure recorded).
inline int SalvarNotaComoUsuario(const db::Database& banco, int empresa, int cliente,
                                 const std::vector<ItemDigitadoNota>& itens, bool nfe = false,
                                 QString* pergunta = nullptr)
{
    ConfiguracaoNota cfg;
    cfg.serieNota = 1;
    cfg.utilizaNfe = nfe;
    cfg.estado = QStringLiteral("SC");
    testsupport::ScriptedDialogs dialogos;
    NotaFiscalVenda n(banco, empresa, cfg, 1);
    n.definirHoje(QDate(2024, 3, 12));
    n.Limpar();
    n.EscolherCliente(cliente);
    n.EscolherNatureza(QStringLiteral("5101"));
    n.EscolherModalidadeFrete(empresa);
    n.EscolherTransportadora(3);
    n.EscolherPlanoContas(QStringLiteral("03.01.01.01.001"));
    n.EscolherIndicador(empresa);
    if (!n.Gravar(false)) {
        ADD_FAILURE() << "cabeçalho recusado: " << dialogos.lastText().toStdString();
        return 0;
    }
    const int numero = n.query1.field(QStringLiteral("NUMERO")).asInt();
    for (const ItemDigitadoNota& d : itens) {
        // A new row of the grid starts with the header's rate and nature.
        QVariantMap i{{"ALIQUOTA_ICMS", n.query1.field(QStringLiteral("ALIQUOTA_ICMS")).value()},
                      {"NATUREZA_OPERACAO", n.query1.field(QStringLiteral("NATUREZA_OPERACAO")).value()}};
        itens_nota::CabecalhoEscolha cabecalho = itens_nota::CabecalhoEscolhaNota(n);
        const QString recusa =
            itens_nota::EscolherProdutoCodigo(n.trnota, empresa, i, QString::number(d.produto), false, &cabecalho);
        if (!recusa.isEmpty()) {
            ADD_FAILURE() << "produto recusado: " << recusa.toStdString();
            return 0;
        }
        i.insert(QStringLiteral("QUANTIDADE"), d.quantidade);
        i.insert(QStringLiteral("VALOR"), d.valor);
        if (d.aliquota >= 0)
            i.insert(QStringLiteral("ALIQUOTA_ICMS"), d.aliquota);
        const auto r = itens_nota::GravarItemNota(n.trnota, empresa, 1, numero, i, itens_nota::ParametrosItemNota(),
                                                  [](const QString&) { return true; });
        if (!r.gravado) {
            ADD_FAILURE() << "item recusado: " << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
            return 0;
        }
    }
    n.RelerCabecalho();
    // The full save's follow-up runs before the screen starts a new invoice.
    n.seguimentoGravacao = [&] {
        if (nfe) {
            dialogos.answer(ui::Button::Yes);
            impressao_nota::GerarNFe(n, false);
            if (pergunta)
                *pergunta = dialogos.lastText();
        }
        return true;
    };
    if (!n.Gravar(true)) {
        ADD_FAILURE() << "gravação recusada: " << dialogos.lastText().toStdString();
        return 0;
    }
    return numero;
}
