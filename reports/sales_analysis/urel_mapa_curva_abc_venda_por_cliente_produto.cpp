#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_cliente_produto.h"

#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_cliente.h"
#include "services/globais.h"

#include <map>

namespace curva_abc_cliente_produto {

DefinicaoCurvaAbc definicao()
{
    DefinicaoCurvaAbc d;
    d.tituloMapa = QStringLiteral("Mapa da Curva ABC das Vendas por Cliente de ");
    d.colunas = {{QStringLiteral("CLIENTE"), db::FieldType::Integer, 0, true, QStringLiteral("Cliente"), 60,
                  QStringLiteral("Cliente"), 44, 50, Qt::AlignRight},
                 {QStringLiteral("NOME_CLIENTE"), db::FieldType::VarChar, 70, false,
                  QStringLiteral("Razão Social / Nome do Cliente"), 250, QStringLiteral("Razão Social / Nome do Cliente"),
                  100, 276},
                 {QStringLiteral("PRODUTO"), db::FieldType::Integer, 0, false, QStringLiteral("Produto"), 60},
                 {QStringLiteral("DESCRICAO_PRODUTO"), db::FieldType::VarChar, 120, false,
                  QStringLiteral("Descrição dos Produtos"), 220}};
    d.campoPercentual = QStringLiteral("PERCENTUAL_SOBRE_TOTAL");
    d.tituloPosicao = QStringLiteral("Seq");
    d.medidaQuantidade = true;
    d.opcoes.arredondar = false;
    d.totalNaGrade = false;
    d.mascaraTotalResumo = QStringLiteral(",0.000");
    d.titulosCaixas = {QStringLiteral("Região A --> 0% à 80 %"), QStringLiteral("Região B --> 80,001% à 95 %"),
                       QStringLiteral("Região C --> 95,001% à 100 %"), QStringLiteral("Total das Regiões")};
    return d;
}

} // namespace curva_abc_cliente_produto

std::vector<ProdutoClienteCurva> MaiorProdutoPorCliente(const std::vector<ProdutoClienteCurva>& produtos)
{
    std::vector<ProdutoClienteCurva> r;
    std::map<int, size_t> indice;
    for (const ProdutoClienteCurva& p : produtos) {
        auto [it, novo] = indice.try_emplace(p.cliente, r.size());
        if (novo) {
            r.push_back(p);
            continue;
        }
        ProdutoClienteCurva& atual = r[it->second];
        if (p.quantidade > atual.quantidade || (p.quantidade == atual.quantidade && p.produto < atual.produto))
            atual = p;
    }
    return r;
}

Tfrmrel_mapa_curva_abc_venda_por_cliente_produto::Tfrmrel_mapa_curva_abc_venda_por_cliente_produto(QWidget* pai)
    : TCurvaAbcVendaBase(QStringLiteral("frmrel_mapa_curva_abc_venda_por_cliente_produto"),
                         QStringLiteral("Mapa da Curva ABC das Vendas por Cliente e Produto..."),
                         curva_abc_cliente_produto::definicao(), pai)
{
    adicionarRamoAtividade();
    adicionarGrupoSubgrupo();
    adicionarRepresentantes();
    concluirCurva();
}

void Tfrmrel_mapa_curva_abc_venda_por_cliente_produto::lerLinhas(std::vector<LinhaCurvaAbcVenda>& linhas,
                                                                 double& denominador)
{
    SqlRelatorio sql;
    sql << QStringLiteral("SELECT N.CLIENTE, CL.NOME, I.PRODUTO, PR.DESCRICAO, SUM(I.QUANTIDADE) QUANTIDADE,")
        << QStringLiteral("SUM(I.TOTAL - COALESCE(I.DESCONTO_ICMS, 0)) TOTAL");
    ConsultaItensFaturadosCurva(sql, EmpresaAtual, periodo.inicial->dataValida(), periodo.final->dataValida());
    // Value-only items (quantity 0 or less) create and change no line.
    sql << QStringLiteral("  AND I.QUANTIDADE > 0");
    condicoesFiltros(sql);
    sql << QStringLiteral("GROUP BY N.CLIENTE, CL.NOME, I.PRODUTO, PR.DESCRICAO");
    abrir(sql);
    std::vector<ProdutoClienteCurva> produtos;
    for (query1->first(); !query1->eof(); query1->next())
        produtos.push_back({query1->field(QStringLiteral("CLIENTE")).asInt(), query1->field(QStringLiteral("PRODUTO")).asInt(),
                            query1->field(QStringLiteral("QUANTIDADE")).asDouble(),
                            query1->field(QStringLiteral("TOTAL")).asDouble(), query1->field(QStringLiteral("NOME")).asString(),
                            query1->field(QStringLiteral("DESCRICAO")).asString()});
    const std::vector<ProdutoClienteCurva> maiores = MaiorProdutoPorCliente(produtos);

    for (const ProdutoClienteCurva& p : maiores) {
        linhas.push_back({{p.cliente, p.nomeCliente, p.produto, p.descricaoProduto}, p.quantidade, p.total});
        denominador += p.quantidade;
    }
}
