#pragma once
// The raw-material code field of the reports: items of the company,
// looked up among the materials, registered on the material screen (F3).
#include "frames/cadastros.h"

inline CadastroCodigo CadastroMateriaPrimaRelatorio(bool textoPesquisaNome = true)
{
    CadastroCodigo c;
    c.tabela = QStringLiteral("PRODUTO");
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("DESCRICAO");
    c.classeConsulta = QStringLiteral("Tfrmcons_materia_prima");
    c.indiceNome = QStringLiteral("IDXDESCRICAO_PRODUTO");
    c.indiceAlternativo = QStringLiteral("IDXREFERENCIA_PRODUTO");
    c.textoPesquisaNome = textoPesquisaNome;
    c.classeCadastro = QStringLiteral("Tfrmcad_materia_prima");
    return c;
}
