#include "hr/listas_rh.h"

DeclaracaoCadastro DeclaracaoListaRH(const QString& tabela, const QString& rotuloDescricao,
                                     const QString& classeConsulta, const QString& indiceNome,
                                     const QList<ReferenciaUso>& usos)
{
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.rotuloDescricao = rotuloDescricao;
    d.classeConsulta = classeConsulta;
    d.indiceNome = indiceNome;
    d.campos = {QStringLiteral("DESCRICAO")};
    d.topicoAjuda = 19;
    d.usoRegistro = [usos](db::Transaction& tr, const QVariant& codigo) { return TabelasQueUsam(tr, usos, codigo); };
    return d;
}

DeclaracaoConsulta DeclaracaoConsultaListaRH(const QString& tabela, const QString& titulo,
                                             const QString& tituloDescricao)
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(tabela);
    d.titulo = titulo;
    d.colunas[1].titulo = tituloDescricao;
    return d;
}
