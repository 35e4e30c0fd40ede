#include "frames/colunas_cadastro_grade.h"

#include "frames/formularios.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/table_model.h"

std::function<QString()> CadastroDaColuna(const QString& classe, const QString& tituloTela)
{
    return [classe, tituloTela] {
        RestaurarTelaAtiva restaurar{tituloTela};
        AbrirFormulario(classe, nullptr, true);
        return QString();
    };
}

QString PesquisarColunaCadastro(const ColunaCadastroGrade& c, const QString& tituloTela)
{
    if (c.podeAlterar && !c.podeAlterar())
        return {};
    PedidoPesquisa pedido;
    pedido.indiceNome = c.cadastro.indiceNome;
    pedido.indiceAlternativo = c.cadastro.indiceAlternativo;
    pedido.modo = c.modo;
    pedido.filtro = c.filtro;
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{tituloTela};
        r = Pesquisar(pedido, [c] { AbrirFormulario(c.cadastro.classeConsulta, nullptr, true); });
    }
    if (c.cadastro.codigoTexto)
        return r.texto.trimmed();
    return r.escolheu() && r.codigo > 0 ? QString::number(r.codigo) : QString();
}

QString TituloColunaGrade(const GradeDetalhe& grade, const QString& campo)
{
    if (grade.modelo)
        for (const ui::ColumnSpec& c : grade.modelo->columns())
            if (c.field.compare(campo, Qt::CaseInsensitive) == 0)
                return c.caption;
    return campo;
}

[[noreturn]] void RecusarCodigoDaColuna(const GradeDetalhe& grade, const QString& campo, const QString& codigo,
                                        bool abreCadastro, bool cadastrado)
{
    const QString titulo = TituloColunaGrade(grade, campo);
    ui::refuseInput(cadastrado ? MensagemCodigoNaoAceito(titulo, codigo)
                               : MensagemCodigoInexistente(titulo, codigo, abreCadastro));
}

void ColunaCadastro(GradeDetalhe& grade, db::Transaction& tr, const ColunaCadastroGrade& coluna,
                    const QString& tituloTela)
{
    GradeDetalhe* g = &grade;
    const ColunaCadastroGrade c = coluna;
    grade.dados.setTextSetter(c.campo, [g, &tr, c](db::Field, const QString& t) -> QVariant {
        auto& d = g->dados;
        if (c.podeAlterar && !c.podeAlterar())
            return d.field(c.campo).value();
        // A code typed is held to the filter the column's lookup applies; one
        // outside it, or one the registry lacks, is refused in the cell.
        if (c.cadastro.codigoTexto) {
            const QString codigo = t.trimmed().toUpper();
            const std::optional<QString> nome =
                codigo.isEmpty()     ? std::nullopt
                : c.filtro.vazio() ? BuscarCadastroTexto(tr, c.cadastro, codigo)
                                     : BuscarCadastroFiltrado(tr, c.cadastro, codigo, c.filtro);
            if (!nome && !codigo.isEmpty())
                RecusarCodigoDaColuna(*g, c.campo, codigo, !c.cadastro.classeCadastro.isEmpty(),
                                      !c.filtro.vazio() && BuscarCadastroTexto(tr, c.cadastro, codigo));
            d.field(c.campoDescricao).setValue(nome ? QVariant(*nome) : QVariant());
            return nome ? QVariant(codigo) : QVariant();
        }
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt();
        std::optional<QString> nome;
        if (!c.filtro.vazio())
            nome = BuscarCadastroFiltrado(tr, c.cadastro, codigo, c.filtro);
        else if (const std::optional<LinhaCadastro> linha = BuscarCadastro(tr, c.cadastro, codigo))
            nome = linha->nome;
        if (!nome && codigo > 0)
            RecusarCodigoDaColuna(*g, c.campo, QString::number(codigo), !c.cadastro.classeCadastro.isEmpty(),
                                  !c.filtro.vazio() && BuscarCadastro(tr, c.cadastro, codigo));
        d.field(c.campoDescricao).setValue(nome ? QVariant(*nome) : QVariant());
        return nome ? QVariant(codigo) : QVariant();
    });
    grade.colunaCodigo(
        c.campo, [c, tituloTela]() -> QString { return PesquisarColunaCadastro(c, tituloTela); },
        c.cadastro.classeCadastro.isEmpty() ? std::function<QString()>()
                                            : CadastroDaColuna(c.cadastro.classeCadastro, tituloTela));
}

void ColunaCentroCusto(GradeDetalhe& grade, db::Transaction& tr, const QString& tituloTela)
{
    ColunaCadastroGrade c;
    c.campo = QStringLiteral("CENTRO_CUSTO");
    c.campoDescricao = QStringLiteral("DESCRICAO_CENTRO");
    c.cadastro = cadastros::centroCusto();
    ColunaCadastro(grade, tr, c, tituloTela);
}
