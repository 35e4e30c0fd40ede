#include "services/importacao_documentos.h"

namespace importacao {
namespace {
struct EstadoImportacao {
    QString opcao;
    bool entregue = false;
    std::shared_ptr<db::MemoryTable> registros;
    QList<int> pedidos;
    QString observacaoTitulo;
};
EstadoImportacao& estadoImportacao()
{
    static EstadoImportacao e;
    return e;
}
} // namespace

QString OpcaoImportacao() { return estadoImportacao().opcao; }
void DefinirOpcaoImportacao(const QString& opcao) { estadoImportacao().opcao = opcao; }

void IniciarSelecao()
{
    estadoImportacao().entregue = false;
    estadoImportacao().registros.reset();
}

void EntregarSelecao(std::shared_ptr<db::MemoryTable> lista)
{
    if (lista->isEditing())
        lista->post();
    lista->setFilter({});
    lista->setIndexName(QString());
    lista->first();
    estadoImportacao().registros = std::move(lista);
    estadoImportacao().entregue = true;
}

bool ImportacaoDocumento() { return estadoImportacao().entregue; }
std::shared_ptr<db::MemoryTable> RegistrosSelecionados() { return estadoImportacao().registros; }

bool RegistroMarcado(const db::RecordSet& linhas)
{
    return linhas.field(QStringLiteral("REGISTRO_SELECIONADO")).asString() == QLatin1String("2");
}

void AlternarMarcaRegistro(db::MemoryTable& lista, int linha)
{
    lista.setRecNo(linha + 1);
    if (lista.field(QStringLiteral("NUMERO")).asInt() <= 0)
        return;
    const bool marcado = RegistroMarcado(lista);
    lista.edit();
    lista.field(QStringLiteral("REGISTRO_SELECIONADO")).setString(marcado ? QString() : QStringLiteral("2"));
    lista.post();
}

void MarcarTodosRegistros(db::MemoryTable& lista, bool marcar)
{
    for (lista.first(); !lista.eof(); lista.next()) {
        lista.edit();
        lista.field(QStringLiteral("REGISTRO_SELECIONADO")).setString(marcar ? QStringLiteral("2") : QString());
        lista.post();
    }
    lista.first();
}

std::shared_ptr<db::MemoryTable> RegistrosEscolhidos()
{
    auto r = estadoImportacao().registros;
    if (!estadoImportacao().entregue || !r)
        return {};
    r->setFilter([](const db::RowRef& l) {
        return l.field(QStringLiteral("REGISTRO_SELECIONADO")).asString() == QLatin1String("2");
    });
    r->first();
    return r;
}

QList<int> PedidosSelecionados() { return estadoImportacao().pedidos; }
void DefinirPedidosSelecionados(const QList<int>& pedidos) { estadoImportacao().pedidos = pedidos; }

QString ObservacaoTitulo() { return estadoImportacao().observacaoTitulo; }
void DefinirObservacaoTitulo(const QString& texto) { estadoImportacao().observacaoTitulo = texto; }
void LimparObservacaoTitulo() { estadoImportacao().observacaoTitulo.clear(); }

} // namespace importacao
