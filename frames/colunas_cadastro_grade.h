#pragma once
// Code columns of detail grids that name a row of a registry.
#include "frames/cadastros.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"

#include <functional>

// A code column of an item grid naming a row of a registry: the description
// read as typed (a code not on file, or outside the column's filter, is
// refused in the cell: RecusarCodigoDaColuna), lookup by F4 and the cell
// button, registration by F3. podeAlterar, when set, may refuse a change
// (told there): the row keeps its code.
struct ColunaCadastroGrade {
    QString campo;
    QString campoDescricao;
    CadastroCodigo cadastro;
    QString modo = QStringLiteral("n");
    FiltroPesquisaEstruturado filtro;
    std::function<bool()> podeAlterar;
};
void ColunaCadastro(GradeDetalhe& grade, db::Transaction& tr, const ColunaCadastroGrade& coluna,
                    const QString& tituloTela);
// The caption of a grid's column (the field's name when it has none).
QString TituloColunaGrade(const GradeDetalhe& grade, const QString& campo);
// The one way a grid's code column refuses a code typed in its cell (throws,
// told): one the registry has but the column does not take (`cadastrado`),
// or one it lacks, named by the column's caption, with F3's hint where F3 in
// the column registers it (`abreCadastro`).
[[noreturn]] void RecusarCodigoDaColuna(const GradeDetalhe& grade, const QString& campo, const QString& codigo,
                                        bool abreCadastro, bool cadastrado = false);
// The cost-centre column (CENTRO_CUSTO, DESCRICAO_CENTRO).
void ColunaCentroCusto(GradeDetalhe& grade, db::Transaction& tr, const QString& tituloTela);
// The registration screen of a code column (F3), the caller's caption and
// screen code put back afterwards.
std::function<QString()> CadastroDaColuna(const QString& classe, const QString& tituloTela);
// The lookup of a code column: the code chosen as text, empty when none.
QString PesquisarColunaCadastro(const ColunaCadastroGrade& coluna, const QString& tituloTela);
