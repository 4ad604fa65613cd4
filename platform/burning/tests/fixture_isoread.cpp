/*
 * Reads an ISO image file through libisofs and returns its regular files as a map from path to
 * bytes. The options admit either the Rock Ridge or the Joliet tree, the import builds the node
 * tree from it, and a recursive walk fills the map.
 */
#include "platform/burning/tests/fixture_isoread.h"

#include <QFile>

#include <functional>
#include <gtest/gtest.h>
#include <stdint.h>
// clang-format off
#include <libisofs/libisofs.h>
// clang-format on

namespace burningtest {

std::map<QString, QByteArray> ReadImage(const QString& image, bool rockRidge, QString* volumeId)
{
    std::map<QString, QByteArray> files;
    IsoDataSource* src = nullptr;
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns a map.
    EXPECT_GE(iso_data_source_new_from_file(QFile::encodeName(image).constData(), &src), 0);
    IsoReadOpts* opts = nullptr;
    iso_read_opts_new(&opts, 0);
    iso_read_opts_set_no_rockridge(opts, rockRidge ? 0 : 1);
    iso_read_opts_set_no_joliet(opts, rockRidge ? 1 : 0);
    iso_read_opts_set_preferjoliet(opts, rockRidge ? 0 : 1);
    IsoImage* img = nullptr;
    iso_image_new("x", &img);
    IsoReadImageFeatures* features = nullptr;
    EXPECT_GE(iso_image_import(img, src, opts, &features), 0);
    if (volumeId)
        *volumeId = QString::fromUtf8(iso_image_get_volume_id(img));
    // The prefix is empty at the root and ends in a slash below it, so keys look like "d1/d2/name"
    // with no leading slash. Nodes that are neither folder nor file are passed over.
    std::function<void(IsoDir*, const QString&)> walk = [&](IsoDir* dir, const QString& prefix) {
        IsoDirIter* it = nullptr;
        iso_dir_get_children(dir, &it);
        IsoNode* node = nullptr;
        while (iso_dir_iter_next(it, &node) == 1) {
            const QString name = prefix + QString::fromUtf8(iso_node_get_name(node));
            if (iso_node_get_type(node) == LIBISO_DIR) {
                walk(reinterpret_cast<IsoDir*>(node), name + QLatin1Char('/'));
            } else if (iso_node_get_type(node) == LIBISO_FILE) {
                IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
                QByteArray data;
                if (iso_stream_open(stream) >= 0) {
                    char buf[4096];
                    int n = 0;
                    // Reads 4096 bytes at most a turn; 0 at the end and a negative error both stop
                    // the loop, keeping what came before.
                    while ((n = iso_stream_read(stream, buf, sizeof buf)) > 0)
                        data.append(buf, n);
                    iso_stream_close(stream);
                }
                files[name] = data;
            }
        }
        iso_dir_iter_free(it);
    };
    walk(iso_image_get_root(img), QString());
    if (features)
        iso_read_image_features_destroy(features);
    iso_image_unref(img);
    iso_read_opts_free(opts);
    iso_data_source_unref(src);
    return files;
}

} // namespace burningtest
