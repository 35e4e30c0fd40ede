#include "maintenance/catalogo_legado.h"

#include <algorithm>

const std::vector<LarguraLegado>& LargurasLegado()
{
    // A column listed twice with different "only from" widths is widened
    // from either.
    static const std::vector<LarguraLegado> l = {
        {2, "DESENHO", "REFERENCIA", 20, 18},
        {2, "LEGISLACAO", "OBSERVACAO", 500, 0},
        {2, "NOTA", "OBSERVACAO_LEGISLACAO", 500, 0},
        {2, "IT_NOTA", "OBSERVACAO_LEGISLACAO", 500, 0},
        {4, "PARSIS", "BAIXA_PEDIDO_VENDA", 50, 0},
        {4, "IT_NOTA", "COMPLEMENTO_PRODUTO", 300, 150},
        {4, "IT_NOTA", "COMPLEMENTO_PRODUTO", 300, 250},
        {4, "IT_PEDIDO_VENDA", "COMPLEMENTO_PRODUTO", 300, 150},
        {4, "IT_PEDIDO_VENDA", "COMPLEMENTO_PRODUTO", 300, 250},
        {4, "PEDIDO_VENDA", "STATUS", 15, 0},
        {4, "PEDIDO_VENDA", "OBS_SETOR_MONTAGEM", 500, 0},
        {4, "PEDIDO_VENDA", "OBS_SETOR_ACABAMENTO", 500, 0},
        {4, "PEDIDO_VENDA", "OBS_SETOR_TORNO", 500, 0},
        {4, "PEDIDO_VENDA", "OBS_SETOR_CAPA", 500, 0},
        {5, "MODALIDADE_FRETE", "DESCRICAO", 60, 0},
        {5, "PARSIS", "TIPO_IMPRESSAO_DANFE", 15, 0},
        {5, "IT_NOTA", "SEQ_PEDIDO", 15, 0},
        {5, "DESPESA", "DESCRICAO", 250, 0},
        {5, "DESPESA", "OBSERVACAO", 500, 0},
        {5, "PAGAR", "REFERENCIA", 250, 0},
        {5, "PAGAR", "OBSERVACAO", 500, 0},
        {5, "PEDIDO_VENDA", "OBS_SETOR_ACABAMENTO", 2000, 500},
        {5, "USUARIO_SISTEMA", "SENHA", 30, 0},
        {6, "FUNCIONARIO", "BAIRRO", 50, 0},
        {6, "FUNCIONARIO", "TITULO_ELEITOR", 20, 0},
        {6, "FUNCIONARIO", "GRAU_ESCOLAR", 70, 0},
        {9, "CHEQUE_RECEBIDO", "STATUS", 20, 0},
        {14, "CONHECIMENTO_TRANSPORTE", "NUMERO_CIOT", 30, 12},
        {15, "MALA_DIRETA", "TIPO", 30, 0},
        {20, "NOTA", "OBSERVACAO_LEGISLACAO", 2000, 0},
        {20, "IT_NOTA", "OBSERVACAO_LEGISLACAO", 2000, 0},
        {20, "LEGISLACAO", "OBSERVACAO", 1000, 0},
        {25, "MANIFESTO_DOC_ELETRONICO", "UNIDADE_MEDIDA_CARGA", 3, 0},
        {35, "CLIENTE", "EMAIL", 400, 0},
        {35, "CLIENTE", "EMAIL_DEPTO_COMPRAS", 400, 0},
        {35, "CLIENTE", "EMAIL_DEPTO_FINANCEIRO", 400, 0},
    };
    return l;
}

int LarguraFinalLegado(const QString& tabela, const QString& campo)
{
    int largura = 0;
    for (const ColunaLegado& c : ColunasLegado())
        if (tabela == QLatin1String(c.tabela) && campo == QLatin1String(c.campo) && QLatin1String(c.tipo) == QLatin1String("VARCHAR"))
            largura = std::max(largura, c.tamanho);
    for (const LarguraLegado& l : LargurasLegado())
        if (tabela == QLatin1String(l.tabela) && campo == QLatin1String(l.campo))
            largura = std::max(largura, l.tamanho);
    return largura;
}
