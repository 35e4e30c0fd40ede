#pragma once
// The billing reports over the invoice fixture, with sales orders beside the
// invoices: one open order partly billed, one never billed, one cancelled,
// one of the month before the period, and the other company's order of the
// same number.
#include "reports/sales_analysis/tests/notas_teste.h"

namespace faturamentoteste {

using namespace notasteste;

struct Pedido {
    bool outraEmpresa;
    int numero;
    const char* status;
    QDate emissao;
};

struct ItemPedido {
    bool outraEmpresa;
    int numero, seq, produto;
    double quantidade;
    std::optional<double> faturada;
    double valor;
    std::optional<double> descontoIcms;
};

inline const Pedido pedidos[] = {
    {false, 1, "Liberado", QDate(2024, 3, 10)},
    {false, 2, "Pendente", QDate(2024, 2, 14)},
    {false, 3, "Cancelado", QDate(2024, 3, 11)},
    {false, 4, "Pendente", QDate(2024, 1, 20)},
    {true, 1, "Pendente", QDate(2024, 3, 10)},
};

inline const ItemPedido itensPedido[] = {
    {false, 1, 1, 10, 10, 4, 5, 0},
    {false, 1, 2, 20, 2, std::nullopt, 50, 1},
    {false, 2, 1, 11, 3, 3, 20, std::nullopt},
    {false, 2, 2, 30, 1, 0, 9, std::nullopt},
    {false, 3, 1, 10, 3, std::nullopt, 7, 0},
    {false, 4, 1, 20, 5, 1, 10, 0.5},
    {true, 1, 1, 10, 8, 0, 6, 0},
};

inline const Pedido& pedidoDe(const ItemPedido& i)
{
    for (const Pedido& p : pedidos)
        if (p.outraEmpresa == i.outraEmpresa && p.numero == i.numero)
            return p;
    throw std::logic_error("no such order");
}

inline int grupoDe(int produto)
{
    for (const Produto& p : produtos)
        if (p.codigo == produto)
            return p.grupo;
    return 0;
}

class RelatoriosFaturamento : public RelatoriosNotas {
protected:
    void SetUp() override
    {
        RelatoriosNotas::SetUp();
        int codigo = 29130;
        for (const char* f :
             {"frmrel_mapa_resumo_faturamento", "frmrel_mapa_resumo_faturamento_detalhado",
              "frmrel_mapa_faturamento_vendedor", "frmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto",
              "frmrel_mapa_demonstrativo_venda_mensal_representante_resumido",
              "frmrel_mapa_demonstrativo_venda_mensal_representante_detalhado",
              "frmrel_mapa_venda_representante_resumido", "frmrel_venda_representante_por_estado_grupo_subgrupo"})
            permitir(QString::fromLatin1(f), codigo++);
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    void semearPedidos()
    {
        for (const Pedido& p : pedidos)
            inserir("PEDIDO_VENDA", {{"EMPRESA", empresa(p.outraEmpresa)},
                                     {"NUMERO", p.numero},
                                     {"STATUS", p.status},
                                     {"CLIENTE", 1},
                                     {"REPRESENTANTE", 1},
                                     {"NUMERO_PEDIDO", QStringLiteral("OC-%1").arg(p.numero)},
                                     {"EMISSAO", QDateTime(p.emissao, QTime(9, 0))}});
        for (const ItemPedido& i : itensPedido) {
            QVariantMap v{{"EMPRESA", empresa(i.outraEmpresa)}, {"NUMERO", i.numero}, {"SEQ", i.seq},
                          {"PRODUTO", i.produto},              {"QUANTIDADE", i.quantidade}, {"VALOR", i.valor},
                          {"TOTAL", i.quantidade * i.valor}};
            if (i.faturada)
                v.insert("QUANTIDADE_FATURADA", *i.faturada);
            if (i.descontoIcms)
                v.insert("DESCONTO_ICMS", *i.descontoIcms);
            inserir("IT_PEDIDO_VENDA", v);
        }
    }

    // Natures 5101, 6101 (sales) and 5949 (another operation) pay commission; 5% on every item,
    // a discount share on one item, 10% abatement on instruction 1, terms on invoice 1/1.
    void prepararComissao()
    {
        semear();
        somenteEstasEmpresas();
        for (int e : {EmpresaAtual, outra}) {
            executar(QStringLiteral("UPDATE NATUREZA_OPERACAO SET GERA_COMISSAO = '2' WHERE EMPRESA = :E AND "
                                    "CADASTRO IN ('5101', '6101', '5949')"),
                     {{"E", e}});
            executar(QStringLiteral("UPDATE INSTRUCAO_COBRANCA SET PERCENTUAL_COMISSAO_DESCONTO = 10 WHERE EMPRESA = :E "
                                    "AND CADASTRO = 1"),
                     {{"E", e}});
            executar(QStringLiteral("UPDATE IT_NOTA SET PERCENTUAL_COMISSAO = 5 WHERE EMPRESA = :E"), {{"E", e}});
            for (int rep : {1, 2})
                executar(QStringLiteral("UPDATE REPRESENTANTE_VENDA SET EMAIL = :M WHERE EMPRESA = :E AND CADASTRO = :R"),
                         {{"M", rep == 2 ? QString() : QStringLiteral("Rep%1.Empresa%2@Exemplo.com").arg(rep).arg(e)},
                          {"E", e},
                          {"R", rep}});
        }
        executar(QStringLiteral("UPDATE IT_NOTA SET VALOR_DESCONTO_RATEADO = 8 WHERE EMPRESA = :E AND SERIE = 1 AND "
                                "NUMERO = 1 AND SEQ = 2"),
                 {{"E", EmpresaAtual}});
        executar(QStringLiteral("UPDATE NOTA SET DIAS_01 = 30, DIAS_02 = 0, DIAS_03 = 60 WHERE EMPRESA = :E AND "
                                "SERIE = 1 AND NUMERO = 1"),
                 {{"E", EmpresaAtual}});
    }

    // The documents of every other company of the test database go: company 0 then lists these two only.
    void somenteEstasEmpresas()
    {
        for (const char* t : {"IT_NOTA", "IT_NOTA_SERVICO", "IT_NOTA_REFERENCIADA", "NOTA", "IT_PEDIDO_VENDA",
                              "PEDIDO_VENDA", "IT_CONTROLE_INTERNO", "CONTROLE_INTERNO"})
            executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA NOT IN (:E, :O)").arg(QString::fromLatin1(t)),
                     {{"E", EmpresaAtual}, {"O", outra}});
    }

    // Types a code into a field and leaves it.
    static void digitar(CampoCodigoRelatorio* campo, const QString& texto)
    {
        campo->edit->setText(texto);
        campo->buscarDigitado();
    }
};

} // namespace faturamentoteste
